// On a touch screen where the whole grid would be too small to read, the
// view pans over readable rows, and stands where the screen's content says:
// the question and its answer, or the whole of a screen that fits.
import { COLUMNS, ROWS, gridBox } from './terminal_grid.js';

export function cursorView(term, view, screenBox) {
  // Whether the program shows the cursor (DECTCEM), which xterm.js keeps to
  // itself: seen on the way through, xterm.js handling it as ever.
  let cursorShown = true;
  const showing = (shown) => (params) => {
    if (params.includes(25)) cursorShown = shown;
    return false;
  };
  term.parser.registerCsiHandler({ prefix: '?', final: 'h' }, showing(true));
  term.parser.registerCsiHandler({ prefix: '?', final: 'l' }, showing(false));

  let following = false;
  // Where the view last chose to stand: a person who pans away meanwhile is
  // brought back only when the screen gives it another place.
  let chosen = null;

  // The columns (and rows) of the screen's text, with the cursor's cell
  // where it is shown: what a screen needs to be seen whole.
  function textSpan(buffer, rows) {
    const span = { left: COLUMNS, right: -1, top: ROWS, bottom: -1 };
    const take = (x, right, y) => {
      span.left = Math.min(span.left, x);
      span.right = Math.max(span.right, right);
      span.top = Math.min(span.top, y);
      span.bottom = Math.max(span.bottom, y);
    };
    rows.forEach((text, y) => {
      const first = text.search(/\S/);
      if (first >= 0) take(first, text.trimEnd().length - 1, y);
    });
    if (cursorShown) take(buffer.cursorX, buffer.cursorX, buffer.cursorY);
    return span;
  }

  // The first column and row to show. The whole screen's text where it fits
  // the view (a ranking screen's every row, the pick); otherwise the
  // question: the cursor's row from its first non-blank column to the
  // cursor, or, where even that is wider than the view, as much of it as
  // ends at the cursor, so that the answer being typed stays in sight
  // (after it wraps past column 80, its new row from column 1).
  function place(buffer, columns, lines) {
    const rows = [];
    for (let y = 0; y < ROWS; ++y) rows.push(buffer.getLine(buffer.viewportY + y)?.translateToString() ?? '');
    const all = textSpan(buffer, rows);
    if (all.right < 0) return { x: 0, y: 0 };
    const margin = 1;
    let x;
    if (all.right - all.left + 1 + 2 * margin <= columns || !cursorShown) {
      x = all.left - margin;
    } else {
      const first = rows[buffer.cursorY].search(/\S/);
      const left = first < 0 ? buffer.cursorX : Math.min(first, buffer.cursorX);
      x = buffer.cursorX - left + 1 + 2 * margin <= columns ? left - margin : buffer.cursorX + 1 + margin - columns;
    }
    // Rows: the text from its top where it fits, else the cursor's row low
    // in the view, the lines above it (the answers before) in sight.
    let y;
    if (all.bottom - all.top + 1 <= lines) y = all.top;
    else y = cursorShown ? buffer.cursorY - Math.floor(lines * 3 / 4) : all.top;
    return { x: Math.max(0, x), y: Math.max(0, y) };
  }

  function follow() {
    if (!following) return;
    const box = gridBox(screenBox);
    const cell = { width: box.width / COLUMNS, height: box.height / ROWS };
    const { x, y } = place(term.buffer.active, Math.floor(view.clientWidth / cell.width),
      Math.floor(view.clientHeight / cell.height));
    const inView = view.getBoundingClientRect();
    const to = {
      left: Math.round(box.left - inView.left + view.scrollLeft + x * cell.width),
      top: Math.round(box.top - inView.top + view.scrollTop + y * cell.height),
    };
    const at = `${to.left},${to.top}`;
    if (at === chosen) return;
    chosen = at;
    view.scrollTo(to.left, to.top);
  }

  return {
    follow,
    // The view pans and follows from now on.
    start() {
      following = true;
      view.classList.add('following');
    },
    // The whole grid is shown, from its corner.
    stop() {
      following = false;
      chosen = null;
      view.classList.remove('following');
      view.scrollTo(0, 0);
    },
    // A fresh run shows the cursor until told otherwise.
    begin() {
      cursorShown = true;
    },
  };
}
