// The grid's size: the font at which the whole grid fits the room, where that
// is readable or the whole screen is asked for; otherwise, on a touch screen,
// readable text in a view that pans. The cell grows with the font, so one
// measurement gives the scale and a few steps settle the rounding.
import { ROWS, gridBox } from './terminal_grid.js';

// Rows shorter than this are too small to read at arm's length: on a touch
// screen the grid is then shown at READABLE_ROW and follows the cursor.
const SMALLEST_ROW = 12;
const READABLE_ROW = 14;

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
  function fit() {
    fitting = fitting.then(async () => {
      const room = () => ({ width: view.clientWidth - 8, height: view.clientHeight - 8 });
      cursorView.stop();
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
      await sizeFont(Math.ceil(term.options.fontSize * READABLE_ROW / rowHeight()));
      while (rowHeight() < READABLE_ROW) await sizeFont(term.options.fontSize + 1);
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
