// The page: xterm.js as the program's 80 x 25 terminal, its font scaled so the
// whole grid fits the window, and the bridge the program's web back end calls
// (Module.page): the bytes typed, the waits for them, the frames written, the end.
'use strict';
(() => {
  const COLUMNS = 80;
  const ROWS = 25;
  // The PC's sixteen colours, named by the terminal's palette (SGR 30-37 and
  // 90-97), so that the grid's colour 1 shows as the PC's blue and 6 as brown.
  const PC_COLOURS = {
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
    brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
    background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa', cursorAccent: '#000000',
  };

  const screenBox = document.getElementById('screen');
  const endedNote = document.getElementById('ended');
  const term = new Terminal({
    cols: COLUMNS,
    rows: ROWS,
    theme: PC_COLOURS,
    fontFamily: 'monospace',
    fontSize: 16,
    lineHeight: 1,
    scrollback: 0,
    cursorBlink: true,
    cursorStyle: 'underline',
  });
  term.open(screenBox);

  // The bytes typed and not yet taken, as UTF-8; the program decodes them.
  const encoder = new TextEncoder();
  let typed = [];
  let wake = null;  // ends the program's wait for a key, while it waits
  let waiting = null;  // {timed}: the program waits for a key, with a deadline or without
  let writesInFlight = 0;
  let running = false;
  // When xterm.js last took in a write, and when it had drawn it (the next
  // animation frame, whose callbacks run after its own), for the benchmark.
  let lastWritten = null;
  let lastDrawn = null;

  term.onData((data) => {
    if (!running) return;  // the run has ended: the last screen stays as it was
    for (const byte of encoder.encode(data)) typed.push(byte);
    if (wake) wake();
  });

  const page = {
    pendingBytes: () => typed.length,
    takeBytes(count) {
      const bytes = Uint8Array.from(typed.slice(0, count));
      typed = typed.slice(count);
      return bytes;
    },
    // A negative timeout waits for the next key however long it takes.
    waitForKeys(timeoutMs) {
      if (typed.length > 0) return Promise.resolve();
      return new Promise((resolve) => {
        let timer = null;
        waiting = { timed: timeoutMs >= 0 };
        wake = () => {
          if (timer !== null) clearTimeout(timer);
          wake = null;
          waiting = null;
          resolve();
        };
        if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
      });
    },
    write(bytes) {
      ++writesInFlight;
      term.write(bytes, () => {
        --writesInFlight;
        lastWritten = performance.now();
        requestAnimationFrame(() => { lastDrawn = performance.now(); });
      });
    },
    ended() {
      running = false;
      endedNote.hidden = false;
      fit();
    },
  };

  // The module failed to load, or stopped on a fault of its own: the page says
  // so where it says that the program has ended.
  function stopped(why) {
    endedNote.firstChild.textContent = `The program stopped: ${why.replace(/\.+$/, '')}. `;
    page.ended();
  }

  // The font size at which the whole grid fits the window: the cell grows with
  // the font, so one measurement gives the scale and a few steps down settle
  // the rounding.
  let fitting = Promise.resolve();
  function fit() {
    fitting = fitting.then(async () => {
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      const grid = () => screenBox.querySelector('.xterm-screen').getBoundingClientRect();
      const room = () => ({
        width: window.innerWidth - 8,
        height: window.innerHeight - 8 - (endedNote.hidden ? 0 : endedNote.offsetHeight + 16),
      });
      for (let step = 0; step < 3; ++step) {
        const { width, height } = grid();
        const space = room();
        const size = Math.max(4, Math.floor(term.options.fontSize * Math.min(space.width / width, space.height / height)));
        if (size === term.options.fontSize) break;
        term.options.fontSize = size;
        await frame();
      }
      while (term.options.fontSize > 4 && (grid().width > room().width || grid().height > room().height)) {
        term.options.fontSize -= 1;
        await frame();
      }
    });
    return fitting;
  }
  window.addEventListener('resize', fit);

  // The keyboard goes to the terminal on load and on every click or tap (on a
  // phone that brings up the on-screen keyboard through xterm.js's text area).
  screenBox.addEventListener('pointerdown', () => term.focus());

  const endedText = endedNote.firstChild.textContent;
  function start() {
    typed = [];
    endedNote.firstChild.textContent = endedText;
    endedNote.hidden = true;
    term.reset();
    running = true;
    term.focus();
    fit();
    return createHandicap({ page, onAbort: (what) => stopped(String(what)) }).catch((error) => stopped(error.message));
  }
  document.getElementById('again').addEventListener('click', start);

  // What the browser test and the benchmark read: the terminal, and whether
  // the program stands waiting for a key with everything drawn.
  window.handicapPage = {
    term,
    lastWritten: () => lastWritten,
    lastDrawn: () => lastDrawn,
    fitted: () => fitting,
    idle: () => waiting !== null && !waiting.timed && typed.length === 0 && writesInFlight === 0,
    ended: () => !running && writesInFlight === 0,
  };
  start();
})();
