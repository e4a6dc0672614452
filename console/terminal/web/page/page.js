// The page: xterm.js as the program's 80 x 25 terminal, sized to the window or,
// on a phone, to readable text that follows the cursor; the phone's keys row
// and its on-screen keyboard's input events; the screen as text for a screen
// reader; the service worker that keeps the page for offline starts; and the
// bridge the program's web back end calls (Module.page): the bytes typed, the
// waits for them, the frames written, the end.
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
  // Rows shorter than this are too small to read at arm's length: on a touch
  // screen the grid is then shown at READABLE_ROW and follows the cursor.
  const SMALLEST_ROW = 12;
  const READABLE_ROW = 14;
  // What the keys row sends: the bytes the keyboard's own keys would.
  const KEY_BYTES = { Esc: '\x1b', Left: '\x1b[D', Backspace: '\x7f', Enter: '\r' };
  // What an on-screen keyboard's input events mean, where xterm.js drops them.
  const INPUT_BYTES = { insertLineBreak: '\r', insertParagraph: '\r', deleteContentBackward: '\x7f' };

  const view = document.getElementById('view');
  const screenBox = document.getElementById('screen');
  const endedNote = document.getElementById('ended');
  const keysRow = document.getElementById('keys');
  const wholeButton = document.getElementById('whole');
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

  // The bytes typed and not yet taken, as UTF-8 pieces in the order typed
  // (`takenOfFirst` of the first already taken): the program takes them a
  // bounded piece at a time, so a long paste waits here and not in its heap.
  const encoder = new TextEncoder();
  let typed = [];
  let takenOfFirst = 0;
  let typedCount = 0;
  // While the program waits for a key: {timed, wake}, wake ending the wait.
  let waiting = null;
  let writesInFlight = 0;
  let running = false;
  let written = false;

  term.onData((data) => {
    if (!running) return;  // the run has ended: the last screen stays as it was
    const bytes = encoder.encode(data);
    typed.push(bytes);
    typedCount += bytes.length;
    waiting?.wake();
  });

  function takeBytes(most) {
    const bytes = new Uint8Array(Math.min(most, typedCount));
    for (let filled = 0; filled < bytes.length;) {
      const piece = typed[0].subarray(takenOfFirst, takenOfFirst + bytes.length - filled);
      bytes.set(piece, filled);
      filled += piece.length;
      takenOfFirst += piece.length;
      if (takenOfFirst === typed[0].length) {
        typed.shift();
        takenOfFirst = 0;
      }
    }
    typedCount -= bytes.length;
    return bytes;
  }

  // The screen as text, row by row with trailing blanks left out.
  function screenLines() {
    const buffer = term.buffer.active;
    const lines = [];
    for (let y = 0; y < ROWS; ++y) lines.push((buffer.getLine(buffer.viewportY + y)?.translateToString() ?? '').trimEnd());
    return lines;
  }

  // The accessible copy of the screen: xterm.js keeps its rows from assistive
  // technology, so a screen reader reads these lines instead.
  const textRows = [];
  const textCopy = document.getElementById('screen-text');
  for (let y = 0; y < ROWS; ++y) textRows.push(textCopy.appendChild(document.createElement('div')));
  function copyScreen(lines) {
    lines.forEach((line, y) => {
      if (textRows[y].textContent !== line) textRows[y].textContent = line;
    });
  }

  // What the live region says at each wait for a key (and at the end of the
  // run): the lines changed since the last wait, and the line of the question
  // asked. Rows 1 to 24 scroll, so a line that has only moved up is not news;
  // and a change to the cursor's row alone, the cursor still on it, is the
  // person's own typing, which the screen reader echoes itself.
  const liveRegion = document.getElementById('said');
  let lastWait = { lines: Array(ROWS).fill(''), cursorRow: -1 };
  function scrolledBy(before, after) {
    let best = 0;
    let bestMatches = -1;
    for (let shift = 0; shift < ROWS - 1; ++shift) {
      let matches = 0;
      for (let y = 0; y + shift < ROWS - 1; ++y) {
        if (after[y] !== '' && after[y] === before[y + shift]) ++matches;
      }
      if (matches > bestMatches) {
        best = shift;
        bestMatches = matches;
      }
    }
    return best;
  }
  let closing = null;  // the page's note that the run is over, to be said last
  function announce(lines) {
    const cursorRow = term.buffer.active.cursorY;
    const shift = scrolledBy(lastWait.lines, lines);
    const changed = [];
    lines.forEach((line, y) => {
      const before = y === ROWS - 1 ? lastWait.lines[y] : lastWait.lines[y + shift];
      if (line !== before) changed.push(y);
    });
    const ownTyping = changed.length === 1 && changed[0] === cursorRow && cursorRow === lastWait.cursorRow - shift;
    // With anything new, the question asked goes too, changed or not.
    if (!ownTyping && changed.length > 0 && !changed.includes(cursorRow)) {
      changed.push(cursorRow);
      changed.sort((a, b) => a - b);
    }
    const news = ownTyping ? [] : changed.map((y) => lines[y]).filter((line) => line.trim() !== '');
    if (closing !== null) news.push(closing);
    closing = null;
    // New nodes each time, so that the same words said twice are said again.
    liveRegion.replaceChildren(...news.map((line) => {
      const said = document.createElement('div');
      said.textContent = line;
      return said;
    }));
    lastWait = { lines, cursorRow };
  }
  let announceDue = false;
  function drawn() {
    const lines = screenLines();
    copyScreen(lines);
    followCursor();
    if (announceDue && writesInFlight === 0) {
      announceDue = false;
      announce(lines);
    }
  }

  const page = {
    // At most `most` of the bytes typed, the oldest first.
    takeBytes,
    // A negative timeout waits for the next key however long it takes.
    waitForKeys(timeoutMs) {
      if (typedCount > 0) return Promise.resolve();
      const timed = timeoutMs >= 0;
      // A wait with a deadline is the key decoder's, inside a key.
      if (!timed) {
        announceDue = true;
        if (writesInFlight === 0) drawn();
        keepForOffline();
      }
      return new Promise((resolve) => {
        const timer = timed ? setTimeout(() => waiting.wake(), timeoutMs) : null;
        waiting = {
          timed,
          wake() {
            if (timer !== null) clearTimeout(timer);
            waiting = null;
            resolve();
          },
        };
      });
    },
    write(bytes) {
      ++writesInFlight;
      written = true;
      term.write(bytes, () => {
        --writesInFlight;
        drawn();
      });
    },
    ended() {
      running = false;
      endedNote.hidden = false;
      // What the last screen brought is said, and then that the run is over.
      closing = endedNote.firstChild.textContent.trim();
      announceDue = true;
      if (writesInFlight === 0) drawn();
      fit();
    },
  };

  // The module failed to load, or stopped on a fault of its own: the page says
  // so where it says that the program has ended.
  function stopped(why) {
    endedNote.firstChild.textContent = `The program stopped: ${why.replace(/\.+$/, '')}. `;
    page.ended();
  }

  // The grid's size: the font at which the whole grid fits the room, where
  // that is readable or the whole screen is asked for; otherwise, on a touch
  // screen, readable text in a view that pans, the cursor kept in it. The cell
  // grows with the font, so one measurement gives the scale and a few steps
  // settle the rounding.
  const touchScreen = window.matchMedia('(pointer: coarse)');
  let wholeScreen = false;
  let following = false;
  let fitting = Promise.resolve();
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const grid = () => screenBox.querySelector('.xterm-screen').getBoundingClientRect();
  const rowHeight = () => grid().height / ROWS;
  async function sizeFont(size) {
    if (size === term.options.fontSize) return false;
    term.options.fontSize = size;
    await frame();
    return true;
  }
  function fit() {
    fitting = fitting.then(async () => {
      const room = () => ({ width: view.clientWidth - 8, height: view.clientHeight - 8 });
      following = false;
      followed = null;
      view.classList.remove('following');
      view.scrollTo(0, 0);
      for (let step = 0; step < 3; ++step) {
        const { width, height } = grid();
        const space = room();
        const size = Math.max(4, Math.floor(term.options.fontSize * Math.min(space.width / width, space.height / height)));
        if (!await sizeFont(size)) break;
      }
      while (term.options.fontSize > 4 && (grid().width > room().width || grid().height > room().height)) {
        await sizeFont(term.options.fontSize - 1);
      }
      const unreadable = touchScreen.matches && rowHeight() < SMALLEST_ROW;
      wholeButton.hidden = !unreadable;
      if (!unreadable || wholeScreen) return;
      following = true;
      view.classList.add('following');
      await sizeFont(Math.ceil(term.options.fontSize * READABLE_ROW / rowHeight()));
      while (rowHeight() < READABLE_ROW) await sizeFont(term.options.fontSize + 1);
      followCursor();
    });
    return fitting;
  }
  window.addEventListener('resize', fit);
  touchScreen.addEventListener('change', fit);
  wholeButton.addEventListener('click', () => {
    wholeScreen = !wholeScreen;
    wholeButton.setAttribute('aria-pressed', String(wholeScreen));
    fit();
  });

  // Whether the program shows the cursor (DECTCEM), which xterm.js keeps to
  // itself: seen on the way through, xterm.js handling it as ever.
  let cursorShown = true;
  const showing = (shown) => (params) => {
    if (params.includes(25)) cursorShown = shown;
    return false;
  };
  term.parser.registerCsiHandler({ prefix: '?', final: 'h' }, showing(true));
  term.parser.registerCsiHandler({ prefix: '?', final: 'l' }, showing(false));

  // Scrolls the view just far enough that the cursor's cell stands a quarter
  // of the view inside its edges, so that the question it answers shows too;
  // a person who pans away meanwhile is brought back by the next change.
  // Without a cursor there is no answer to follow: the screens are laid out
  // about the middle, so the view shows the middle columns from the top.
  let followed = null;
  function followCursor() {
    if (!following) return;
    const buffer = term.buffer.active;
    const at = cursorShown ? `${buffer.cursorY},${buffer.cursorX},${term.options.fontSize}` : `none,${term.options.fontSize}`;
    if (at === followed) return;
    followed = at;
    if (!cursorShown) {
      view.scrollTo((view.scrollWidth - view.clientWidth) / 2, 0);
      return;
    }
    const box = grid();
    const inView = view.getBoundingClientRect();
    const cell = { width: box.width / COLUMNS, height: box.height / ROWS };
    const keep = (start, size, from, length) => {
      const margin = Math.min(size / 4, Math.max(0, (size - length) / 2));
      if (from - margin < start) return Math.max(0, from - margin);
      if (from + length + margin > start + size) return from + length + margin - size;
      return start;
    };
    view.scrollLeft = keep(view.scrollLeft, view.clientWidth,
      box.left - inView.left + view.scrollLeft + buffer.cursorX * cell.width, cell.width);
    view.scrollTop = keep(view.scrollTop, view.clientHeight,
      box.top - inView.top + view.scrollTop + buffer.cursorY * cell.height, cell.height);
  }

  // The keyboard goes to the terminal on load and on every tap (on a phone
  // that brings up the on-screen keyboard through xterm.js's text area); a
  // pan or a pinch is no tap.
  screenBox.addEventListener('click', () => term.focus());

  // The keys row: a phone's on-screen keyboard has no Esc and no arrows. A
  // press keeps the focus (and the on-screen keyboard) where it was.
  keysRow.addEventListener('pointerdown', (event) => event.preventDefault());
  for (const button of keysRow.querySelectorAll('button[data-key]')) {
    button.addEventListener('click', () => term.input(KEY_BYTES[button.dataset.key], true));
  }

  // An on-screen keyboard types through input events, not keys. xterm.js
  // takes inserted text and compositions itself, but drops a line break, and
  // a deletion when its text area holds nothing to delete: these are taken
  // here before they reach the text area, which leaves xterm.js nothing to
  // find there and send again.
  const input = term.textarea;
  // The program's answers are capitals; horse names must arrive as typed.
  input.setAttribute('autocapitalize', 'characters');
  input.setAttribute('autocorrect', 'off');
  input.setAttribute('autocomplete', 'off');
  input.spellcheck = false;
  input.addEventListener('beforeinput', (event) => {
    const bytes = INPUT_BYTES[event.inputType];
    if (event.isComposing || !event.cancelable || !bytes) return;
    event.preventDefault();
    term.input(bytes, true);
  });
  // One that came without a beforeinput of its own to take.
  input.addEventListener('input', (event) => {
    const bytes = INPUT_BYTES[event.inputType];
    if (event.isComposing || !bytes) return;
    term.input(bytes, true);
  });

  // After one visit the page starts without a network: the service worker
  // keeps its files. When a new release takes over from the one this page was
  // loaded from, this page's program must not be started on the new files:
  // the page loads afresh instead, at once if its program has not loaded yet.
  // The worker is registered once the program first waits for a key: its
  // fetching every file would otherwise slow a first visit's title.
  let replaced = false;
  let keepForOffline = () => {};
  if ('serviceWorker' in navigator && window.isSecureContext) {
    const kept = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (!kept) return;
      replaced = true;
      if (!written) window.location.reload();
    });
    keepForOffline = () => {
      keepForOffline = () => {};
      navigator.serviceWorker.register('sw.js').catch(() => {});
    };
  }

  const endedText = endedNote.firstChild.textContent;
  function start() {
    if (replaced) {
      window.location.reload();
      return Promise.resolve();
    }
    typed = [];
    takenOfFirst = 0;
    typedCount = 0;
    written = false;
    endedNote.firstChild.textContent = endedText;
    endedNote.hidden = true;
    term.reset();
    cursorShown = true;
    lastWait = { lines: Array(ROWS).fill(''), cursorRow: -1 };
    closing = null;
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
    fitted: () => fitting,
    idle: () => waiting !== null && !waiting.timed && typedCount === 0 && writesInFlight === 0,
    ended: () => !running && writesInFlight === 0,
  };
  start();
})();
