// A phone's ways in: a tap on the grid for the on-screen keyboard, the keys
// row for the keys that keyboard lacks, and the input events it types with.
// What the keys row sends: the bytes the keyboard's own keys would.
const KEY_BYTES = { Esc: '\x1b', Left: '\x1b[D', Backspace: '\x7f', Enter: '\r' };
// What an on-screen keyboard's input events mean, where xterm.js drops them.
const INPUT_BYTES = { insertLineBreak: '\r', insertParagraph: '\r', deleteContentBackward: '\x7f' };

export function phoneInput(term, { screenBox, keysRow }) {
  // The keyboard goes to the terminal on load and on every tap (on a phone
  // that brings up the on-screen keyboard through xterm.js's text area); a
  // pan or a pinch is no tap.
  screenBox.addEventListener('click', () => term.focus());

  // The keys row: a phone's on-screen keyboard has no Esc and no arrows. A
  // press keeps the focus (and the on-screen keyboard) where it was.
  keysRow.addEventListener('pointerdown', (event) => event.preventDefault());
  const input = term.textarea;
  const composing = composingWord(input, screenBox);
  for (const button of keysRow.querySelectorAll('button[data-key]')) {
    button.addEventListener('click', () => {
      // The word the keyboard still composes was typed before the key.
      const key = button.dataset.key;
      const word = composing.take({ last: key === 'Esc' });
      if (word !== '') term.input(word, true);
      term.input(KEY_BYTES[key], true);
    });
  }

  // The program's answers are capitals; horse names must arrive as typed.
  input.setAttribute('autocapitalize', 'characters');
  input.setAttribute('autocorrect', 'off');
  input.setAttribute('autocomplete', 'off');
  input.spellcheck = false;

  // An on-screen keyboard types through input events, not keys. xterm.js
  // takes inserted text and compositions itself, but drops a line break, and
  // a deletion when its text area holds nothing to delete: these are taken
  // here before they reach the text area, which leaves xterm.js nothing to
  // find there and send again.
  input.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'insertText' && !event.isComposing && event.cancelable && event.data?.length > 2) {
      // Text committed in one piece (a keyboard's clipboard strip, say) goes
      // to the program as a paste would, never through the text area, where
      // megabytes would stall the page.
      event.preventDefault();
      for (const piece of pieces(event.data.replace(/\r?\n/g, '\r'))) term.input(piece, true);
      return;
    }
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
}

// Text in pieces of at most PIECE code units, none split inside a character.
const PIECE = 16384;
function* pieces(text) {
  for (let start = 0; start < text.length;) {
    let end = Math.min(text.length, start + PIECE);
    const last = text.charCodeAt(end - 1);
    if (end < text.length && last >= 0xd800 && last <= 0xdbff) --end;
    yield text.slice(start, end);
    start = end;
  }
}

// The word an on-screen keyboard composes: shown under the cursor as it
// grows, sent by xterm.js when the keyboard commits it (at a space, or at
// one of its own keys). A key of the keys row tapped meanwhile takes it
// first; what the keyboard commits later then brings only what was composed
// after that, or nothing once the answer was erased.
function composingWord(input, screenBox) {
  let word = null;  // {start, text, sent, dropped} while the keyboard composes
  input.addEventListener('compositionstart', () => {
    word = { start: input.value.length, text: '', sent: '', dropped: false };
  });
  input.addEventListener('compositionupdate', (event) => {
    if (word !== null) word.text = event.data;
  });
  // Seen on the way down, before xterm.js's own listener: xterm.js reads the
  // committed word from its text area a moment later, so what was already
  // sent is taken out of the text area first.
  screenBox.addEventListener('compositionend', () => {
    const ended = word;
    word = null;
    if (ended === null || (ended.sent === '' && !ended.dropped)) return;
    setTimeout(() => {
      const committed = input.value.slice(ended.start);
      const rest = !ended.dropped && committed.startsWith(ended.sent) ? committed.slice(ended.sent.length) : '';
      input.value = input.value.slice(0, ended.start) + rest;
    }, 0);
  }, true);
  const shown = () => screenBox.querySelector('.composition-view');
  return {
    // What of the word has not been sent yet; with `last`, nothing of this
    // word is sent from now on.
    take({ last }) {
      if (word === null || word.dropped) return '';
      const fresh = word.text.startsWith(word.sent) ? word.text.slice(word.sent.length) : '';
      word.sent += fresh;
      word.dropped = last;
      // The program echoes what it takes: the keyboard's own copy would stand over it.
      shown()?.classList.remove('active');
      return fresh;
    },
  };
}
