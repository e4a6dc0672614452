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
}
