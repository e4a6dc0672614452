// The screen as text for a screen reader: a copy of the grid's rows, kept
// current with every frame, and the live region that says at each wait for a
// key what is new on the screen.
import { COLUMNS, ROWS } from './terminal_grid.js';

// A row of these alone is a rule, drawn, not read: a screen reader would
// spell it out symbol by symbol.
const RULE = /^[\s\u2500-\u257f=\-_*]*$/;
// What was said stays in the live region only as long as a screen reader
// takes to pick it up: left there, browse mode would read the screen twice,
// once in the copy and once here.
const SAID_FOR_MS = 5000;

// What is said of `rows` (the changed rows, top to bottom, each {y, line}):
// one text, the rows joined as the screen reads, rules left out, and a word
// that a full row's end cut in two made whole again.
export function spokenText(rows) {
  let said = '';
  let previous = null;
  for (const row of rows) {
    if (RULE.test(row.line)) {
      previous = null;
      continue;
    }
    const cutWord = previous !== null && previous.y === row.y - 1 && previous.line.length === COLUMNS &&
      /\S$/.test(previous.line) && /^\S/.test(row.line);
    said += (said === '' || cutWord ? '' : ' ') + row.line.trim();
    previous = row;
  }
  return said.replace(/\s+/g, ' ');
}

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
  let clearing;  // the timer that empties the live region
  let answered = false;  // a line end typed since the last wait
  term.onData((data) => {
    if (/[\r\n]/.test(data)) answered = true;
  });
  function announce(lines) {
    const cursorRow = term.buffer.active.cursorY;
    const shift = scrolledBy(lastWait.lines, lines);
    const changed = [];
    lines.forEach((line, y) => {
      const before = y === ROWS - 1 ? lastWait.lines[y] : lastWait.lines[y + shift];
      if (line !== before) changed.push(y);
    });
    // After an answer (a line end typed) the question asked is said again,
    // even where the program only erased the answer to ask once more.
    const ownTyping = changed.length === 1 && changed[0] === cursorRow && cursorRow === lastWait.cursorRow - shift &&
      !answered;
    answered = false;
    // With anything new, the question asked goes too, changed or not.
    if (!ownTyping && changed.length > 0 && !changed.includes(cursorRow)) {
      changed.push(cursorRow);
      changed.sort((a, b) => a - b);
    }
    const news = ownTyping ? [] : changed.map((y) => ({ y, line: lines[y] }));
    // One element for all of it: a screen reader takes the additions of
    // several elements in whatever order they reach it.
    const said = [spokenText(news), closing ?? ''].filter((part) => part !== '').join(' ');
    closing = null;
    lastWait = { lines, cursorRow };
    clearTimeout(clearing);
    if (said === '') {
      liveRegion.replaceChildren();
      return;
    }
    // A new node each time, so that the same words said twice are said again.
    const saying = document.createElement('div');
    saying.textContent = said;
    liveRegion.replaceChildren(saying);
    clearing = setTimeout(() => liveRegion.replaceChildren(), SAID_FOR_MS);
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
      answered = false;
      clearTimeout(clearing);
      liveRegion.replaceChildren();
    },
  };
}
