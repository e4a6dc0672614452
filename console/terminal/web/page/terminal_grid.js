// The program's terminal: xterm.js as an 80 x 25 grid in the PC's colours,
// and the measures of the grid as it is drawn.
export const COLUMNS = 80;
export const ROWS = 25;

// The PC's sixteen colours, named by the terminal's palette (SGR 30-37 and
// 90-97), so that the grid's colour 1 shows as the PC's blue and 6 as brown.
const PC_COLOURS = {
  black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
  blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
  brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
  brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
  background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa', cursorAccent: '#000000',
};

// xterm.js comes as a classic script before the page's modules.
export function openTerminal(screenBox) {
  const term = new window.Terminal({
    cols: COLUMNS,
    rows: ROWS,
    theme: PC_COLOURS,
    fontFamily: 'monospace',
    fontSize: 16,
    lineHeight: 1,
    scrollback: 0,
    cursorBlink: true,
    cursorStyle: 'underline',
  });
  term.open(screenBox);
  return term;
}

// The grid's box on the page, as drawn at the font's present size.
export function gridBox(screenBox) {
  return screenBox.querySelector('.xterm-screen').getBoundingClientRect();
}
