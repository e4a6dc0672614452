// The page in headless Chromium: a scripted session typed into xterm.js, its screens read cell by cell from the
// terminal's buffer and held against the POSIX terminal's screens for the same bytes (posix_frames).
//
//   node tests/web/page_test.mjs [PAGE_FOLDER] [POSIX_FRAMES] [OUTPUT_FOLDER]
//
// Defaults: build-web/page, build/tests/posix_frames, build-web/test-output
// (screenshots, and the page copied without its .wasm).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { serve } from './serve.mjs';
import { launch } from './browser.mjs';

const [pageFolder = 'build-web/page', posixFrames = 'build/tests/posix_frames', outputFolder = 'build-web/test-output'] =
  process.argv.slice(2);

let server;
let browser;
let address;

before(async () => {
  server = await serve(pageFolder);
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// What the page shows, in posix_frames' form.
function readScreen(page) {
  return page.evaluate(() => {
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
  });
}

function text(screen) {
  return screen.rows.map((row) => row.map((c) => c[0] || ' ').join('').trimEnd()).join('\n');
}

// The first few places where the page's screen and the POSIX one differ.
function differences(web, posix) {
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

// The program waits for a key with everything drawn; on a timeout, the
// screen it stands on tells where.
async function until(page, state) {
  try {
    await page.waitForFunction((s) => window.handicapPage[s](), state, { timeout: 10000 });
  } catch (error) {
    error.message += `\n${text(await readScreen(page))}`;
    throw error;
  }
}
const whenIdle = (page) => until(page, 'idle');
const whenEnded = (page) => until(page, 'ended');

// A key pressed by its name ("Escape", "Control+C"), or text pasted, in a step.
const press = (name) => ({ press: name });
const paste = (text) => ({ paste: text });
// The program is still busy (in a pause): keys typed now are typed ahead.
const stillBusy = { stillBusy: true };

// Types one step: each action is text to type, a key to press, text to paste
// (as xterm.js pastes from the clipboard), or a pause in milliseconds (typed
// ahead while the program is still busy).
async function type(page, actions) {
  for (const action of actions) {
    if (typeof action === 'number') await page.waitForTimeout(action);
    else if (typeof action === 'string') await page.keyboard.type(action);
    else if (action.stillBusy) assert.equal(await page.evaluate(() => window.handicapPage.idle()), false);
    else if (action.press) await page.keyboard.press(action.press);
    else await page.evaluate((text) => window.handicapPage.term.paste(text), action.paste);
  }
}

// Plays `steps` on the page from the screen it stands on, recording the bytes
// xterm.js delivered for each and the screen once the program waits again
// (or has ended, after the last). Then runs the same bytes through the POSIX
// terminal and compares every screen.
async function playAndCompare(page, steps, expectedEnd) {
  await page.evaluate(() => {
    window.typedSteps = [];
    window.handicapPage.term.onData((data) => window.typedSteps.at(-1).push(data));
  });
  const screens = [await readScreen(page)];
  for (const [index, step] of steps.entries()) {
    await page.evaluate(() => window.typedSteps.push([]));
    await type(page, step);
    if (index === steps.length - 1) {
      await whenEnded(page);
    } else {
      await whenIdle(page);
    }
    screens.push(await readScreen(page));
  }
  const typed = await page.evaluate(() => window.typedSteps.map((step) => step.join('')));
  assert.equal(typed.length, steps.length);

  const script = typed.map((bytes) => Buffer.from(bytes, 'utf8').toString('hex')).join('\n') + '\n';
  const posix = JSON.parse(execFileSync(posixFrames, { input: script, encoding: 'utf8' }));
  assert.equal(posix.end, expectedEnd);
  assert.equal(posix.unused_steps, 0);
  assert.equal(posix.screens.length, screens.length, 'one POSIX screen for each of the page\'s');
  for (const [index, screen] of screens.entries()) {
    const found = differences(screen, posix.screens[index]);
    assert.deepEqual(found, [], `screen ${index} (after ${JSON.stringify(typed[index - 1] ?? 'loading')}):\n${text(screen)}`);
  }
  return screens;
}

async function gridFits(page) {
  await page.evaluate(() => window.handicapPage.fitted());
  return page.evaluate(() => {
    const grid = document.querySelector('.xterm-screen').getBoundingClientRect();
    return {
      fits: grid.left >= 0 && grid.top >= 0 && grid.right <= window.innerWidth && grid.bottom <= window.innerHeight,
      // How much of the room the grid takes in its tighter direction.
      filled: Math.max(grid.width / window.innerWidth, grid.height / window.innerHeight),
    };
  });
}

const HORSES = [
  // The name typed with a slip mended by Backspace, and one by Left.
  ['SEA BISCUIX', press('Backspace'), 'T\r', '10\r5000\r3,2,1\r', 'Y\r'],
  ['SEABISCUT II', ...Array(4).fill(press('ArrowLeft')), 'I\r8\r3000\r1 1 1\r', 'Y\r'],
  ['WHIRLAWAY\r12\r9000\r4,1,2\r', 'N\r'],
];

test('a race of three horses, edited on the way, to the pick and the end', async () => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(address);
  await whenIdle(page);
  mkdirSync(outputFolder, { recursive: true });
  const shot = join(outputFolder, 'title.png');
  await page.screenshot({ path: shot });
  console.log(`# the title as the page shows it: ${resolve(shot)}`);
  // The colours drawn are the PC's: 15 white, 7 light grey.
  const drawn = await page.evaluate(() => {
    const colour = (text) => {
      const holders = [...document.querySelectorAll('.xterm-rows *')].filter((e) => e.textContent.includes(text));
      return holders.length ? getComputedStyle(holders.at(-1)).color : null;
    };
    return [colour('PICK THE WINNERS'), colour('HORSE RACING PROGRAM')];
  });
  assert.deepEqual(drawn, ['rgb(255, 255, 255)', 'rgb(170, 170, 170)']);

  const steps = [
    // The key that leaves the title, and Enter typed ahead during the pause
    // that follows it.
    ['x', 40, stillBusy, '\r'],
    [paste('AQUEDUCT\n'), '12/06\r', 'WRONG'],
    // Esc on a line being typed, alone in its step: it ends by its timeout.
    [press('Escape')],
    // Ctrl+C is a key like any other here, which the line editor ignores.
    ['3', press('Control+C'), '\r'],
    ...HORSES,
    ['\r'],
    ['\r'],
    ['\r'],
    ['N\r'],
  ];
  const screens = await playAndCompare(page, steps, 'normal');
  assert.match(text(screens.at(-2)), /ANOTHER RACE TO HANDICAP/);
  assert.ok(await page.isVisible('#ended'), 'the page says the program has ended');
  await page.close();
});

test('a number too large ends in the error report, and the page starts again', async () => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(address);
  await whenIdle(page);
  await type(page, ['x']);
  await whenIdle(page);
  await type(page, ['\r', 'AQUEDUCT\r12/06\r', '1E39\r']);
  await whenEnded(page);
  // Keys after the end change nothing: the last screen stays.
  const last = await readScreen(page);
  await type(page, ['Q\r']);
  assert.deepEqual(await readScreen(page), last);

  await page.click('#again');
  await whenIdle(page);
  await playAndCompare(page, [['x'], ['\r'], ['AQUEDUCT\r12/06\r'], ['1E39\r']], 'run-time error');
  await page.close();
});

test('the grid fits the window as it changes size, and a phone\'s width', async () => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(address);
  await whenIdle(page);
  for (const [width, height] of [[1280, 800], [700, 900], [1000, 360]]) {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(100);
    const { fits, filled } = await gridFits(page);
    assert.ok(fits, `the grid fits ${width} x ${height}`);
    assert.ok(filled > 0.8, `the grid fills ${width} x ${height} (${filled.toFixed(2)})`);
  }
  await page.close();

  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const onPhone = await phone.newPage();
  await onPhone.goto(address);
  await whenIdle(onPhone);
  mkdirSync(outputFolder, { recursive: true });
  const shot = join(outputFolder, 'phone-title.png');
  await onPhone.screenshot({ path: shot });
  console.log(`# the title on a phone: ${resolve(shot)}`);
  const { fits, filled } = await gridFits(onPhone);
  assert.ok(fits && filled > 0.8, `the grid fits the phone's width (${filled.toFixed(2)})`);
  // A tap gives the keyboard to xterm.js's text area, which the phone's
  // on-screen keyboard types into.
  await onPhone.evaluate(() => document.activeElement.blur());
  await onPhone.tap('#screen');
  assert.equal(await onPhone.evaluate(() => document.activeElement.className), 'xterm-helper-textarea');
  await type(onPhone, ['x']);
  await whenIdle(onPhone);
  assert.match(text(await readScreen(onPhone)), /HIT <ENTER> TO START/);
  await phone.close();
});

test('a page whose program cannot load says so', async () => {
  const broken = join(outputFolder, 'no-wasm');
  rmSync(broken, { recursive: true, force: true });
  cpSync(pageFolder, broken, { recursive: true });
  rmSync(join(broken, 'handicap.wasm'));
  const brokenServer = await serve(broken);
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${brokenServer.address().port}/`);
  await page.waitForSelector('#ended', { state: 'visible', timeout: 10000 });
  assert.match(await page.textContent('#ended'), /^The program stopped: .*\S\. Start again$/);
  await page.close();
  brokenServer.close();
});
