// Keys pressed on the page outside the terminal's input: a screen reader's
// browse mode leaves the keyboard wherever its reading stopped, and coming
// back from it the person types on as before. Such a key goes to the program,
// and the terminal's input takes the keyboard back for the keys after it.
const KEY_BYTES = {
  Enter: '\r', Backspace: '\x7f', Escape: '\x1b',
  ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C', ArrowLeft: '\x1b[D',
};
// What has keys of its own: a button's Enter presses it.
const OWN_KEYS = 'button, a[href], input, select, textarea, [contenteditable]';

export function strayKeys(term) {
  document.addEventListener('keydown', (event) => {
    if (event.defaultPrevented || event.isComposing || event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.target instanceof Element && event.target.closest(OWN_KEYS)) return;
    const bytes = KEY_BYTES[event.key] ?? ([...event.key].length === 1 ? event.key : null);
    if (bytes === null) return;
    event.preventDefault();
    term.focus();
    term.input(bytes, true);
  });
}
