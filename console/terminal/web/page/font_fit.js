// The grid's size: the font at which the whole grid fits the room, where that
// is readable or the whole screen is asked for; otherwise, on a touch screen,
// readable text in a view that pans. The cell grows with the font, so one
// measurement gives the scale and a few steps settle the rounding.
import { COLUMNS, ROWS, gridBox } from './terminal_grid.js';

// Rows shorter than this are too small to read at arm's length: on a touch
// screen the grid is then shown larger, in a view that pans. Its font is the
// largest at which WORKING_COLUMNS fit the width: a question with a long
// answer, a ranking screen or the pick (about 45 columns each) then fits
// whole. The phone's height goes to the rows, up to TALLEST_LINE times the
// font's own line, so that an upright phone is not half black.
const SMALLEST_ROW = 12;
const WORKING_COLUMNS = 60;
const TALLEST_LINE = 2;

export function fontFit(term, { view, screenBox, wholeButton, cursorView }) {
  const touchScreen = window.matchMedia('(pointer: coarse)');
  let wholeScreen = false;
  let fitting = Promise.resolve();
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const grid = () => gridBox(screenBox);
  const rowHeight = () => grid().height / ROWS;
  async function sizeFont(size) {
    if (size === term.options.fontSize) return false;
    term.options.fontSize = size;
    await frame();
    return true;
  }
  async function sizeLines(height) {
    if (height === term.options.lineHeight) return;
    term.options.lineHeight = height;
    await frame();
  }
  function fit() {
    fitting = fitting.then(async () => {
      const room = () => ({ width: view.clientWidth - 8, height: view.clientHeight - 8 });
      cursorView.stop();
      await sizeLines(1);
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
      cursorView.start();
      const columnWidth = () => grid().width / COLUMNS;
      await sizeFont(Math.floor(term.options.fontSize * view.clientWidth / WORKING_COLUMNS / columnWidth()));
      while (columnWidth() * WORKING_COLUMNS > view.clientWidth && rowHeight() > SMALLEST_ROW) {
        await sizeFont(term.options.fontSize - 1);
      }
      while (rowHeight() < SMALLEST_ROW) await sizeFont(term.options.fontSize + 1);
      const spare = (view.clientHeight - 8) / grid().height;
      await sizeLines(Math.min(TALLEST_LINE, Math.max(1, Math.floor(spare * 20) / 20)));
      cursorView.follow();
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

  return {
    fit,
    // Settles once the last fit asked for is done.
    fitted: () => fitting,
  };
}
