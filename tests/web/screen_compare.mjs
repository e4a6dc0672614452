// The page's screen read cell by cell in posix_frames' form, as text, and held against the POSIX terminal's, for the
// browser tests of every engine.

// Runs inside the page, so it is a function of no closure: each driver sends it as it is or as its source.
export function readScreenInPage() {
  const { term } = window.handicapPage;
  const buffer = term.buffer.active;
  const cell = buffer.getNullCell();
  const colour = (isDefault, isPalette, value) => (isDefault ? -1 : isPalette ? value : -2);
  const rows = [];
  for (let y = 0; y < term.rows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y);
    const row = [];
    for (let x = 0; x < term.cols; ++x) {
      line.getCell(x, cell);
      row.push([
        cell.getChars(),
        colour(cell.isFgDefault(), cell.isFgPalette(), cell.getFgColor()),
        colour(cell.isBgDefault(), cell.isBgPalette(), cell.getBgColor()),
        cell.isBlink() !== 0,
        (cell.isBold() || cell.isUnderline() || cell.isItalic() || cell.isInverse() || cell.isStrikethrough()) !== 0,
      ]);
    }
    rows.push(row);
  }
  // xterm.js keeps whether the cursor is hidden (DECTCEM) to itself.
  const hidden = term._core?.coreService?.isCursorHidden;
  return { rows, cursor: [buffer.cursorY + 1, buffer.cursorX + 1, hidden === undefined ? null : !hidden] };
}

export function text(screen) {
  return screen.rows.map((row) => row.map((c) => c[0] || ' ').join('').trimEnd()).join('\n');
}

// The first few places where the page's screen and the POSIX one differ.
export function differences(web, posix) {
  const found = [];
  for (let r = 0; r < posix.rows.length && found.length < 5; ++r) {
    for (let c = 0; c < posix.rows[r].length && found.length < 5; ++c) {
      const a = JSON.stringify(web.rows[r]?.[c]);
      const b = JSON.stringify(posix.rows[r][c]);
      if (a !== b) found.push(`row ${r + 1}, column ${c + 1}: page ${a}, POSIX ${b}`);
    }
  }
  const [row, column, visible] = web.cursor;
  const [pRow, pColumn, pVisible] = posix.cursor;
  if (row !== pRow || column !== pColumn) found.push(`cursor at ${row},${column}, POSIX at ${pRow},${pColumn}`);
  if (visible !== null && visible !== pVisible) found.push(`cursor ${visible ? 'shown' : 'hidden'} on the page only`);
  return found;
}
