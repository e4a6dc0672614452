// On a touch screen where the whole grid would be too small to read, the
// view pans over readable rows and follows the cursor.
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
  // Where the view last went for: a person who pans away meanwhile is
  // brought back by the next change, not by every frame.
  let followed = null;

  // Scrolls the view just far enough that the cursor's cell stands a quarter
  // of the view inside its edges, so that the question it answers shows too.
  // Without a cursor there is no answer to follow: the screens are laid out
  // about the middle, so the view shows the middle columns from the top.
  function follow() {
    if (!following) return;
    const buffer = term.buffer.active;
    const at = cursorShown ? `${buffer.cursorY},${buffer.cursorX},${term.options.fontSize}` : `none,${term.options.fontSize}`;
    if (at === followed) return;
    followed = at;
    if (!cursorShown) {
      view.scrollTo((view.scrollWidth - view.clientWidth) / 2, 0);
      return;
    }
    const box = gridBox(screenBox);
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
      followed = null;
      view.classList.remove('following');
      view.scrollTo(0, 0);
    },
    // A fresh run shows the cursor until told otherwise.
    begin() {
      cursorShown = true;
    },
  };
}
