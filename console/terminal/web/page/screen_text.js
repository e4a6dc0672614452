// The screen as text for a screen reader: a copy of the grid's rows, kept
// current with every frame, and the live region that says at each wait for a
// key what is new on the screen.
import { ROWS } from './terminal_grid.js';

export function screenText(term, textCopy, liveRegion) {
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

  return {
    // A frame is drawn; `settled`, the program waits on it (or has ended).
    drawn(settled) {
      const lines = screenLines();
      copyScreen(lines);
      if (settled) announce(lines);
    },
    // Said after what the last screen brought.
    closeWith(note) {
      closing = note;
    },
    // A fresh run: every line of its first screen is news.
    begin() {
      lastWait = { lines: Array(ROWS).fill(''), cursorRow: -1 };
      closing = null;
    },
  };
}
