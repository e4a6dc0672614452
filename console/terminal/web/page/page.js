// The page: xterm.js as the program's 80 x 25 terminal, and the units around
// it wired together; and starting the program, again after its end.
import { openTerminal } from './terminal_grid.js';
import { programBridge } from './program_bridge.js';
import { screenText } from './screen_text.js';
import { cursorView } from './cursor_view.js';
import { fontFit } from './font_fit.js';
import { phoneInput } from './phone_input.js';
import { offline } from './offline.js';
import { programOfThisBuild, reloadFromTheNetwork } from './same_build.js';
import { strayKeys } from './stray_keys.js';

const view = document.getElementById('view');
const screenBox = document.getElementById('screen');
const endedNote = document.getElementById('ended');
const keysRow = document.getElementById('keys');
const wholeButton = document.getElementById('whole');

const term = openTerminal(screenBox);
const text = screenText(term, document.getElementById('screen-text'), document.getElementById('said'));
const following = cursorView(term, view, screenBox);
const fitting = fontFit(term, { view, screenBox, wholeButton, cursorView: following });
phoneInput(term, { screenBox, keysRow });
strayKeys(term);
const kept = offline({ written: () => bridge.written() });
const bridge = programBridge(term, {
  drawn(settled) {
    text.drawn(settled);
    following.follow();
  },
  waitingForKey: () => kept.keep(),
  ended() {
    endedNote.hidden = false;
    // What the last screen brought is said, and then that the run is over.
    text.closeWith(endedNote.firstChild.textContent.trim());
    fitting.fit();
  },
});

// The module failed to load, or stopped on a fault of its own: the page says
// so where it says that the program has ended.
function stopped(why) {
  endedNote.firstChild.textContent = `The program stopped: ${why.replace(/\.+$/, '')}. `;
  bridge.page.ended();
}

const endedText = endedNote.firstChild.textContent;
async function start() {
  if (kept.replaced()) {
    window.location.reload();
    return;
  }
  bridge.begin();
  endedNote.firstChild.textContent = endedText;
  endedNote.hidden = true;
  term.reset();
  following.begin();
  text.begin();
  term.focus();
  fitting.fit();
  const program = await programOfThisBuild();
  if (program.missing) {
    stopped(`its file ${program.missing} could not be loaded`);
    return;
  }
  if (program.mixed) {
    if (await reloadFromTheNetwork()) {
      stopped('this page and its program are from two different builds of the site, which may be part-way ' +
        'through an update; try again in a while');
    }
    return;
  }
  // The program's loader comes as a classic script before the page's modules.
  await window.createHandicap({ page: bridge.page, wasmBinary: program.bytes, onAbort: (what) => stopped(String(what)) })
    .catch((error) => stopped(error.message));
}
document.getElementById('again').addEventListener('click', start);

// What the browser test and the benchmark read: the terminal, and whether
// the program stands waiting for a key with everything drawn.
window.handicapPage = {
  term,
  fitted: fitting.fitted,
  idle: bridge.idle,
  ended: bridge.ended,
};
start();
