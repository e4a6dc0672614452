// The page in headless Chromium: a scripted session typed into xterm.js, its screens read cell by cell from the
// terminal's buffer and held against the POSIX terminal's screens for the same bytes (posix_frames).
//
//   node tests/web/page_test.mjs [PAGE_FOLDER] [POSIX_FRAMES] [OUTPUT_FOLDER]
//
// Defaults: build-web/page, build/tests/posix_frames, build-web/test-output
// (screenshots, and copies of the page: in a sub-folder of a site, and
// without its .wasm).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';
import { launch } from './browser.mjs';
import { differences, readScreenInPage, text } from './screen_compare.mjs';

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
const readScreen = (page) => page.evaluate(readScreenInPage);

// The program waits for a key with everything drawn; on a timeout, the
// screen it stands on tells where.
async function until(page, state) {
  try {
    await page.waitForFunction((s) => window.handicapPage[s](), state, { timeout: 10000 });
  } catch (error) {
    const note = await page.evaluate(() => document.getElementById('ended').hidden ? '' : document.getElementById('ended').textContent);
    error.message += `\n${note}\n${text(await readScreen(page))}`;
    throw error;
  }
}
const whenIdle = (page) => until(page, 'idle');
const whenEnded = (page) => until(page, 'ended');

// A key pressed by its name ("Escape", "Control+C"), or text pasted (a
// string, or one character many times over), in a step.
const press = (name) => ({ press: name });
const paste = (text) => ({ paste: text });
const pasteMany = (character, count) => ({ paste: [character, count] });
// The program is still busy (in a pause): keys typed now are typed ahead.
const stillBusy = { stillBusy: true };
// A phone's ways in: a key of the keys row tapped by its accessible name, and
// what an on-screen keyboard sends as input events, not keys: text (as
// inserted, or composed and then committed), a deletion and a line break.
const tapKey = (name) => ({ tapKey: name });
// Bytes that reach the program in one piece, as a quick burst typed during a
// pause does.
const atOnce = (bytes) => ({ atOnce: bytes });
const inserted = (text) => ({ inserted: text });
const composed = (text) => ({ composed: text });
// A word the keyboard holds under composition, not yet committed, and its
// commit as Android sends it after a key of the keys row was tapped.
const composing = (text) => ({ composing: text });
const committed = (text) => ({ committed: text });
const DELETE_BACKWARD = { inputEvent: 'deleteContentBackward' };
const LINE_BREAK = { inputEvent: 'insertLineBreak' };
// A line break that comes as an input event alone, with no beforeinput.
const BARE_LINE_BREAK = { inputEvent: 'insertLineBreak', type: 'input' };

// Types one step: each action is text to type, a key to press, text to paste
// (as xterm.js pastes from the clipboard), one of a phone's ways in above, or
// a pause in milliseconds (typed ahead while the program is still busy).
async function type(page, actions) {
  for (const action of actions) {
    if (typeof action === 'number') await page.waitForTimeout(action);
    else if (typeof action === 'string') await page.keyboard.type(action);
    else if (action.stillBusy) assert.equal(await page.evaluate(() => window.handicapPage.idle()), false);
    else if (action.press) await page.keyboard.press(action.press);
    else if (action.tapKey) await page.tap(`#keys button[aria-label="${action.tapKey}"]`);
    else if (action.atOnce) await page.evaluate((bytes) => window.handicapPage.term.input(bytes, true), action.atOnce);
    else if (action.inserted) {
      // One character at a time, each its own input event, as a phone sends them.
      for (const character of action.inserted) await page.keyboard.insertText(character);
    } else if (action.composed) {
      const cdp = await page.context().newCDPSession(page);
      for (let end = 1; end <= action.composed.length; ++end) {
        const text = action.composed.slice(0, end);
        await cdp.send('Input.imeSetComposition', { text, selectionStart: end, selectionEnd: end });
      }
      await cdp.send('Input.insertText', { text: action.composed });
      await cdp.detach();
    } else if (action.composing || action.committed) {
      const cdp = await page.context().newCDPSession(page);
      const word = action.composing ?? '';
      for (let end = 1; end <= word.length; ++end) {
        await cdp.send('Input.imeSetComposition', { text: word.slice(0, end), selectionStart: end, selectionEnd: end });
      }
      if (action.committed) await cdp.send('Input.insertText', { text: action.committed });
      await cdp.detach();
      // xterm.js reads a commit from its text area a moment later.
      if (action.committed) await page.waitForTimeout(50);
    } else if (action.inputEvent) {
      // Sent bare, with xterm.js's text area empty, as the phone leaves it.
      await page.evaluate(([inputType, type]) => {
        const area = window.handicapPage.term.textarea;
        area.value = '';
        area.dispatchEvent(new InputEvent(type, { inputType, bubbles: true, cancelable: type === 'beforeinput' }));
      }, [action.inputEvent, action.type ?? 'beforeinput']);
    } else if (Array.isArray(action.paste)) {
      await page.evaluate(([character, count]) => window.handicapPage.term.paste(character.repeat(count)), action.paste);
    } else {
      await page.evaluate((text) => window.handicapPage.term.paste(text), action.paste);
    }
  }
}

// Plays `steps` on the page from the screen it stands on, recording the bytes
// xterm.js delivered for each and the screen once the program waits again
// (or has ended, after the last). Then runs the same bytes through the POSIX
// terminal and compares every screen.
// `afterEach(index, screen)`, if given, looks at the page after each step.
async function playAndCompare(page, steps, expectedEnd, afterEach = async () => {}) {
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
    await afterEach(index, screens.at(-1));
  }
  const typed = await page.evaluate(() => window.typedSteps.map((step) => step.join('')));
  // A key, tap or input event that the page dropped leaves its step empty,
  // and the POSIX terminal, given the same nothing, would agree.
  typed.forEach((bytes, index) => assert.notEqual(bytes, '', `step ${index} reached the program as no bytes`));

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

// A page in a desktop's window, its program waiting at the title.
async function desktopAtTitle() {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(address);
  await whenIdle(page);
  return page;
}

// A screenshot of the page left in the output folder, named in the log as
// `what`.
async function shoot(page, name, what) {
  mkdirSync(outputFolder, { recursive: true });
  const shot = join(outputFolder, name);
  await page.screenshot({ path: shot });
  console.log(`# ${what}: ${resolve(shot)}`);
}

const HORSES = [
  // The name typed with a slip mended by Backspace, and one by Left.
  ['SEA BISCUIX', press('Backspace'), 'T\r', '10\r5000\r3,2,1\r', 'Y\r'],
  ['SEABISCUT II', ...Array(4).fill(press('ArrowLeft')), 'I\r8\r3000\r1 1 1\r', 'Y\r'],
  ['WHIRLAWAY\r12\r9000\r4,1,2\r', 'N\r'],
];

test('a race of three horses, edited on the way, to the pick and the end', async () => {
  const page = await desktopAtTitle();
  await shoot(page, 'title.png', 'the title as the page shows it');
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
  const page = await desktopAtTitle();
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

test('pastes of megabytes, at a prompt and typed ahead in the reject pause, are taken as the terminal takes them', async () => {
  const page = await desktopAtTitle();
  const steps = [
    ['x'],
    ['\r'],
    // Ten megabytes as the track's name.
    [pasteMany('A', 10e6)],
    ['\r12/06\r3\r'],
    ['ONE\r1\r100\r0,0,0\rY\r'],
    // A horse rejected, and two pastes of two megabytes each while the
    // program still stands in the pause that follows.
    ['TWO\r0\r', stillBusy, pasteMany('B', 2e6), pasteMany('C', 2e6)],
    ['\r2\r200\r1,0,0\rN\r'],
    ['\r'],
    ['\r'],
    ['\r'],
    ['N\r'],
  ];
  const screens = await playAndCompare(page, steps, 'normal');
  assert.match(text(screens[3]), /NAME OF TRACK\s+\? A+\n/);
  await page.close();
});

test('an Esc typed ahead erases the answer and keeps the key after it, in one burst and with keys 100 ms apart', async () => {
  const lineOf = (screen, prompt) => text(screen).split('\n').filter((line) => line.includes(prompt)).at(-1);
  for (const apart of [0, 100]) {
    // Typed as a person would, or all in one piece.
    const typedAhead = (keys) => (apart === 0 ? [atOnce(keys.join(''))] : keys.flatMap((key) => [key, apart]));
    const page = await desktopAtTitle();
    // During the start-up pause: Enter for the introduction, then Esc and
    // the first letter of the track's name.
    await type(page, ['x', stillBusy, ...typedAhead(['\r', '\x1b', 'A'])]);
    await whenIdle(page);
    await type(page, ['QUEDUCT']);
    await whenIdle(page);
    assert.match(lineOf(await readScreen(page), 'NAME OF TRACK'), /\? AQUEDUCT$/, `keys ${apart} ms apart`);
    await type(page, ['\r12/06\r3\r']);
    // During the pause after a horse turned away: a slip, Esc, the name.
    await type(page, ['NONE\r']);
    for (const name of ['PHAR LAP', 'ARKLE', 'BLUE', 'OLD ROWLEY']) {
      await whenIdle(page);
      await type(page, ['0\r', stillBusy, ...typedAhead(['J', 'U', 'N', 'K', '\x1b', ...name, '\r'])]);
      await whenIdle(page);
      assert.match(lineOf(await readScreen(page), 'NAME OF HORSE'), new RegExp(`\\? ${name}$`), `keys ${apart} ms apart`);
    }
    await page.close();
  }
});

test('the grid fits the window as it changes size, and a phone held sideways', async () => {
  const page = await desktopAtTitle();
  for (const [width, height] of [[1280, 800], [700, 900], [1000, 360], [390, 844]]) {
    if (width !== 1280) await resize(page, { width, height });
    const { fits, filled } = await gridFits(page);
    assert.ok(fits, `the grid fits ${width} x ${height}`);
    assert.ok(filled > 0.8, `the grid fills ${width} x ${height} (${filled.toFixed(2)})`);
  }
  assert.equal(await page.isVisible('#keys'), false, 'no keys row without a touch screen');
  await page.close();

  // Sideways the whole grid is readable as it fits, the keys row below it.
  const phone = await browser.newContext({ ...PHONE, viewport: { width: 844, height: 390 } });
  const onPhone = await phone.newPage();
  await onPhone.goto(address);
  await whenIdle(onPhone);
  const { fits, filled } = await gridFits(onPhone);
  assert.ok(fits && filled > 0.8, `the grid fits the phone held sideways (${filled.toFixed(2)})`);
  const view = await phoneView(onPhone);
  assert.ok(view.row >= 12, `a row is ${view.row} px tall sideways`);
  assert.ok(view.keysBelowGrid && !view.following, JSON.stringify(view));
  await phone.close();

  // A folding phone's cover screen: every key of the row inside it.
  const narrow = await browser.newContext({ ...PHONE, viewport: { width: 280, height: 653 } });
  const onNarrow = await narrow.newPage();
  await onNarrow.goto(address);
  await whenIdle(onNarrow);
  const outside = await onNarrow.evaluate(() => [...document.querySelectorAll('#keys button:not([hidden])')]
    .filter((button) => button.getBoundingClientRect().right > window.innerWidth).map((button) => button.textContent));
  assert.deepEqual(outside, [], 'keys outside a screen 280 px wide');
  await narrow.close();
});

// A phone as Chromium emulates one, held upright.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// How the phone shows the grid: the height of a row of xterm.js's DOM,
// whether the view pans and follows the cursor, whether the cursor's cell
// lies inside the view, the whole grid inside the window, and the keys row
// below the view (never over the grid) and inside the window.
function phoneView(page) {
  return page.evaluate(() => {
    const { term } = window.handicapPage;
    const row = document.querySelector('.xterm-rows > div').getBoundingClientRect().height;
    const grid = document.querySelector('.xterm-screen').getBoundingClientRect();
    const view = document.getElementById('view');
    const shown = view.getBoundingClientRect();
    const keys = document.getElementById('keys').getBoundingClientRect();
    const cell = { width: grid.width / term.cols, height: grid.height / term.rows };
    const x = grid.left + term.buffer.active.cursorX * cell.width;
    const y = grid.top + term.buffer.active.cursorY * cell.height;
    return {
      row,
      following: view.classList.contains('following'),
      cursorInView: x >= shown.left - 0.5 && x + cell.width <= shown.right + 0.5 &&
        y >= shown.top - 0.5 && y + cell.height <= shown.bottom + 0.5,
      gridInWindow: grid.left >= 0 && grid.top >= 0 && grid.right <= window.innerWidth && grid.bottom <= window.innerHeight,
      keysBelowGrid: keys.height > 0 && keys.top >= shown.bottom - 0.5 && keys.bottom <= window.innerHeight + 0.5,
    };
  });
}

// The window at another size, and the page fitted to it.
async function resize(page, viewport) {
  const resized = page.evaluate(() => new Promise((done) => window.addEventListener('resize', done, { once: true })));
  await page.setViewportSize(viewport);
  await resized;
  await page.evaluate(() => window.handicapPage.fitted());
}

// A finger drawn `dx` px across the screen from (x, y), as a phone's touch
// screen reports it.
async function swipe(page, x, y, dx) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  for (let step = 1; step <= 10; ++step) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: x + (dx * step) / 10, y }] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Each answer inserted and then ended by a line break, as an on-screen
// keyboard sends them.
const answered = (...answers) => answers.flatMap((answer) => [inserted(answer), LINE_BREAK]);

test('on a phone: readable rows that follow the cursor, and a race typed through input events and the keys row', async () => {
  const phone = await browser.newContext(PHONE);
  const page = await phone.newPage();
  await page.goto(address);
  await whenIdle(page);
  const area = await page.evaluate(() => {
    const { textarea } = window.handicapPage.term;
    return [textarea.getAttribute('autocapitalize'), textarea.getAttribute('autocorrect'), textarea.spellcheck];
  });
  assert.deepEqual(area, ['characters', 'off', false]);
  await page.evaluate(() => window.handicapPage.fitted());
  const upright = await phoneView(page);
  assert.ok(upright.row >= 12, `a row is ${upright.row} px tall`);
  assert.ok(upright.following && upright.keysBelowGrid, JSON.stringify(upright));
  await shoot(page, 'phone-title.png', 'the title on a phone');
  // A finger on the grid pans it, both ways.
  const panned = () => page.evaluate(() => document.getElementById('view').scrollLeft);
  const middle = await panned();
  await swipe(page, 300, 200, -100);
  await page.waitForFunction((from) => document.getElementById('view').scrollLeft > from, middle);
  await swipe(page, 100, 200, 200);
  await page.waitForFunction((from) => document.getElementById('view').scrollLeft < from, middle);
  assert.ok(await panned() < middle);
  // A tap gives the keyboard to xterm.js's text area, which the phone's
  // on-screen keyboard types into.
  await page.evaluate(() => document.activeElement.blur());
  await page.tap('#screen');
  const focused = () => page.evaluate(() => document.activeElement === window.handicapPage.term.textarea);
  assert.ok(await focused());

  const steps = [
    [inserted('x')],
    [BARE_LINE_BREAK],
    [composed('AQUEDUCT'), LINE_BREAK],
    [inserted('12/06'), tapKey('Enter')],
    // Esc erases the answer typed so far.
    [inserted('WRONG'), tapKey('Esc')],
    answered('3'),
    [inserted('SEA BISCUIX')],
    [DELETE_BACKWARD, ...answered('T', '10', '5000', '3,2,1', 'Y')],
    [inserted('SEABISCUT IIX'), tapKey('Backspace'), ...Array(4).fill(tapKey('Left')), inserted('I'), tapKey('Enter'),
      ...answered('8', '3000', '1 1 1', 'Y')],
    answered('WHIRLAWAY', '12', '9000', '4,1,2', 'N'),
    [LINE_BREAK],
    [LINE_BREAK],
    [LINE_BREAK],
    answered('N'),
  ];
  await playAndCompare(page, steps, 'normal', async (index, screen) => {
    if (index === steps.length - 1) return;
    const view = await phoneView(page);
    const cursorShown = screen.cursor[2] !== false;
    assert.ok(view.cursorInView || !cursorShown, `the cursor is in view after step ${index}: ${JSON.stringify(view)}`);
    assert.ok(await focused(), `the text area keeps the keyboard after step ${index}`);
    if (index === 6) await shoot(page, 'phone-answer.png', 'a question being answered on a phone');
    if (index === 8) {
      // The on-screen keyboard comes up and leaves about 400 px.
      await resize(page, { width: 390, height: 400 });
      const short = await phoneView(page);
      assert.ok(short.row >= 12, `a row is ${short.row} px tall with the keyboard up`);
      assert.ok(short.keysBelowGrid && short.cursorInView, JSON.stringify(short));
    }
    if (index === 9) {
      await resize(page, PHONE.viewport);
      await shoot(page, 'phone-ranking.png', 'a ranking screen on a phone');
      // One tap shows the whole screen, and one more the readable rows again.
      await page.tap('#keys button[aria-label="Whole screen"]');
      await page.evaluate(() => window.handicapPage.fitted());
      const whole = await phoneView(page);
      assert.ok(whole.gridInWindow && !whole.following, JSON.stringify(whole));
      assert.equal(await page.getAttribute('#whole', 'aria-pressed'), 'true');
      await page.tap('#keys button[aria-label="Whole screen"]');
      await page.evaluate(() => window.handicapPage.fitted());
      const again = await phoneView(page);
      assert.ok(again.following && again.row >= 12, JSON.stringify(again));
    }
  });
  await phone.close();
});

test('on a phone, a key tapped while the keyboard composes a word comes after the word', async () => {
  const phone = await browser.newContext(PHONE);
  const page = await phone.newPage();
  await page.goto(address);
  await whenIdle(page);
  await page.tap('#screen');
  const answer = (screen, question) => text(screen).split('\n').filter((line) => line.includes(question)).at(-1)
    .replace(/^.*\?/, '').trim();
  // Each tap: the word composing, the key, and the keyboard's commit after it.
  const steps = [
    [inserted('x')],
    [BARE_LINE_BREAK],
    [composing('AQUEDUCT'), tapKey('Enter'), committed('AQUEDUCT')],
    [inserted('12/06'), tapKey('Enter'), ...answered('3')],
    [inserted('SEA '), composing('BISCUIX'), tapKey('Backspace'), committed('BISCUIX')],
    [inserted('T'), tapKey('Enter'), ...answered('10', '5000', '3,2,1', 'Y')],
    [inserted('OLD '), composing('ROW'), tapKey('Esc'), committed('ROW')],
    [composing('ARKLE'), tapKey('Enter'), committed('ARKLE'), ...answered('8', '3000', '1 1 1', 'N')],
    [LINE_BREAK],
    [LINE_BREAK],
    [LINE_BREAK],
    answered('N'),
  ];
  const expected = new Map([
    [2, [['NAME OF TRACK', 'AQUEDUCT'], ['DATE', '']]],
    [4, [['NAME OF HORSE', 'SEA BISCUI']]],
    [5, [['NAME OF HORSE', '']]],
    [6, [['NAME OF HORSE', '']]],
  ]);
  const screens = await playAndCompare(page, steps, 'normal');
  for (const [step, answers] of expected) {
    for (const [question, typed] of answers) {
      assert.equal(answer(screens[step + 1], question), typed, `${question} after step ${step}:\n${text(screens[step + 1])}`);
    }
  }
  assert.ok(screens.slice(8).some((screen) => /\bARKLE\b/.test(text(screen))), 'the last horse ranked as ARKLE');
  await phone.close();
});

// The columns and rows of the grid that the view shows whole (from 0).
function shownCells(page) {
  return page.evaluate(() => {
    const { term } = window.handicapPage;
    const grid = document.querySelector('.xterm-screen').getBoundingClientRect();
    const view = document.getElementById('view').getBoundingClientRect();
    const cell = { width: grid.width / term.cols, height: grid.height / term.rows };
    const from = (edge, start, size) => Math.ceil((edge - start) / size - 0.05);
    const to = (edge, start, size) => Math.floor((edge - start) / size + 0.05) - 1;
    return {
      left: from(view.left, grid.left, cell.width),
      right: to(view.right, grid.left, cell.width),
      top: from(view.top, grid.top, cell.height),
      bottom: to(view.bottom, grid.top, cell.height),
      row: cell.height,
      filled: grid.height / view.height,
    };
  });
}

test('on an upright phone the view shows the question and its answer, each ranking screen and the pick', async () => {
  for (const [width, height] of [[360, 640], [390, 844], [412, 915]]) {
    const size = `${width}x${height}`;
    const phone = await browser.newContext({ ...PHONE, viewport: { width, height } });
    const page = await phone.newPage();
    await page.goto(address);
    await whenIdle(page);
    // What must be in view: the whole screen's text where the view is wide
    // enough for it, else the cursor's row from its first letter to the
    // cursor, else the cursor.
    const check = async (what, { whole = false } = {}) => {
      await whenIdle(page);
      const screen = await readScreen(page);
      const shown = await shownCells(page);
      const rows = lines(screen);
      const [row, column] = [screen.cursor[0] - 1, screen.cursor[1] - 1];
      const texts = rows.map((line, y) => ({ y, first: line.search(/\S/), last: line.length - 1 })).filter((t) => t.first >= 0);
      const needs = whole || Math.max(...texts.map((t) => t.last)) - Math.min(...texts.map((t) => t.first)) < shown.right - shown.left
        ? { left: Math.min(...texts.map((t) => t.first)), right: Math.max(column, ...texts.map((t) => t.last)) }
        : { left: Math.min(column, Math.max(0, rows[row].search(/\S/))), right: column };
      if (needs.right - needs.left > shown.right - shown.left) needs.left = needs.right - (shown.right - shown.left);
      const inView = needs.left >= shown.left && needs.right <= shown.right && row >= shown.top && row <= shown.bottom;
      assert.ok(inView, `${size}, ${what}: columns ${needs.left}-${needs.right} and row ${row} in view ` +
        `${JSON.stringify(shown)}\n${text(screen)}`);
      if (whole) {
        const top = texts[0].y;
        const bottom = texts.at(-1).y;
        assert.ok(top >= shown.top && bottom <= shown.bottom, `${size}, ${what}: rows ${top}-${bottom} in view`);
      }
      assert.ok(shown.row >= 12, `${size}: rows ${shown.row} px tall`);
      return shown;
    };
    const { filled } = await check('the title', { whole: true });
    // The height goes to the rows, up to lines twice the font's own.
    const lineHeight = await page.evaluate(() => window.handicapPage.term.options.lineHeight);
    assert.ok(filled > 0.75 || lineHeight === 2,
      `${size}: the rows take ${filled.toFixed(2)} of the view's height, at ${lineHeight} times the font's line`);
    await type(page, ['x']);
    await check('the introduction');
    await type(page, ['\r', 'AQUEDUCT\r12/06\r3\r', 'SEABISCUIT THE 2ND\r']);
    await check('the question after a long name');
    if (width !== 412) await shoot(page, `view-${size}-question.png`, `${size}: the question after a long name`);
    await type(page, ['10\r5000\r3,2,1\rY\r']);
    await check('the next horse\'s name');
    // An answer past column 80: its new row in view as it is typed.
    await type(page, ['THE LONGEST NAME OF ANY HORSE']);
    await check('an answer wrapped past column 80');
    await type(page, [press('Escape'), 300, 'WHIRLAWAY\r12\r9000\r4,1,2\rN\r']);
    for (const ranking of [1, 2, 3]) {
      await check(`ranking screen ${ranking}`, { whole: true });
      if (width !== 412) await shoot(page, `view-${size}-ranking-${ranking}.png`, `${size}: ranking screen ${ranking}`);
      await type(page, ['\r']);
    }
    await check('the pick', { whole: true });
    if (width !== 412) await shoot(page, `view-${size}-pick.png`, `${size}: the pick`);
    await phone.close();
  }
});

// The text of every StaticText node in Chromium's accessibility tree under
// the node named `name`, in the tree's order.
async function accessibleLines(cdp, name) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const top = nodes.find((node) => node.name?.value === name && !node.ignored);
  assert.ok(top, `an accessible node named "${name}"`);
  const lines = [];
  const walk = (node) => {
    if (node.role?.value === 'StaticText') lines.push(node.name.value);
    for (const id of node.childIds ?? []) walk(byId.get(id));
  };
  walk(top);
  return lines;
}

// The lines of `after` that differ from those of `before` on the same row,
// with the cursor's line (the question asked); and the lines from the first
// that ends in `ending` to the last: what a person hears when nothing has
// scrolled, and when lines came in below. Said as one text, blanks run
// together.
const lines = (screen) => text(screen).split('\n');
const spoken = (all) => all.filter((line) => line.trim() !== '');
const saying = (all) => spoken(all).map((line) => line.trim()).join(' ').replace(/\s+/g, ' ');
const changedLines = (before, after) => spoken(lines(after).filter((line, row) => line !== lines(before)[row] ||
  row === after.cursor[0] - 1));
const linesFrom = (screen, ending) => spoken(lines(screen).slice(lines(screen).findIndex((line) => line.endsWith(ending))));

test('a screen reader reads the screen as text, and hears at each wait what changed there, in one text', async () => {
  const page = await desktopAtTitle();
  const cdp = await page.context().newCDPSession(page);
  // The title: its rules of ═ are drawn, not said.
  const title = await accessibleLines(cdp, 'What changed');
  assert.equal(title.length, 1, title.join('\n'));
  assert.match(title[0], /^A HORSE RACING PROGRAM .*PRESS ANY KEY TO CONTINUE$/);
  assert.doesNotMatch(title[0], /\u2550/);
  // Each step is one wait: whole answers pasted, or text typed that the
  // screen reader echoes itself (nothing said then).
  const steps = [
    ['x'],
    ['\r'],
    [paste('AQUEDUCT')],
    ['\r'],
    [paste('12/06\r')],
    [paste('3\r')],
    [paste('ONE\r1\r100\r0,0,0\rY\r')],
    // Rejected: the reason, then the question again.
    [paste('NONE\r0\r')],
    ['T'],
    [paste('WO\r2\r200\r1,0,0\rY\r')],
    // The fourth horse scrolls the screen.
    [paste('THREE\r3\r300\r1,1,0\rY\r')],
    [paste('FOUR\r4\r400\r1,1,1\rN\r')],
    ['\r'],
    ['\r'],
    ['\r'],
    ['N\r'],
  ];
  const silent = new Set([2, 8]);
  // A horse typed whole: its lines and the next question, the screen
  // perhaps scrolled up to make room.
  const horses = new Map([[6, '? ONE'], [7, '? NONE'], [9, '? TWO'], [10, '? THREE']]);
  const screens = [];
  const heard = [];
  await playAndCompare(page, steps, 'normal', async (index, screen) => {
    screens.push(screen);
    const said = await accessibleLines(cdp, 'What changed');
    assert.ok(said.length <= 1, `one text said after step ${index}: ${JSON.stringify(said)}`);
    heard.push(said[0] ?? '');
    if (index === steps.length - 1) {
      assert.match(heard.at(-1), /(^| )The program has ended\.$/);
      return;
    }
    const rows = await accessibleLines(cdp, 'The screen as text');
    assert.deepEqual(rows, spoken(lines(screen)), `the rows after step ${index}`);
    if (index === 0) return;
    let expected = changedLines(screens[index - 1], screen);
    if (silent.has(index)) expected = [];
    if (horses.has(index)) expected = linesFrom(screen, horses.get(index));
    assert.equal(heard.at(-1), saying(expected), `what is said after step ${index}`);
  });
  // The introduction, its word cut by the row's end made whole; the
  // question; the reason for a refusal before the question that follows it;
  // a ranking screen from its heading through its rows to its last line.
  assert.match(heard[0], /IF YOU'VE EVER MULLED OVER/);
  assert.match(heard[3], /DATE/);
  assert.match(heard[7], /REJECT\. NAME OF HORSE TO BE EVALUATED \?$/);
  assert.match(heard[11], /^RACE # 3 AT AQUEDUCT ON 12\/06 RANKING BASED ON \$ 400 WINNINGS RANK NAME \$WIN\/RACE 1 FOUR .* 4 ONE \$ 100 HIT <ENTER> WHEN REVIEW COMPLETE \?$/);
  assert.match(heard[12], /^RANKING BASED ON FINISH FACTOR RANK NAME FACTOR 1 .* 4 .* HIT <ENTER> WHEN REVIEW COMPLETE \?$/);
  // What was said leaves the live region soon after, so that browse mode
  // reads the screen once, in the copy.
  await page.waitForFunction(() => document.getElementById('said').textContent === '', null, { timeout: 10000 });
  assert.deepEqual(await accessibleLines(cdp, 'What changed'), []);
  await page.close();
});

test('a key pressed on the page outside the terminal goes to the program, and the terminal takes the keyboard back', async () => {
  const page = await desktopAtTitle();
  const inTerminal = () => page.evaluate(() => document.activeElement === window.handicapPage.term.textarea);
  // As a screen reader's browse mode leaves it: the keyboard on the page
  // itself, before each step.
  for (const keys of [['x'], ['\r'], ['AQUEDUCT', press('Backspace'), 'T\r']]) {
    await page.evaluate(() => document.activeElement.blur());
    assert.equal(await inTerminal(), false);
    await type(page, keys);
    await whenIdle(page);
    assert.ok(await inTerminal());
  }
  assert.match(text(await readScreen(page)), /NAME OF TRACK +\? AQUEDUCT\n *DATE \(DD\/MM\) +\?$/m);
  // A button keeps its own keys: Enter on "Start again" starts again.
  await type(page, ['12/06\r', '1E39\r']);
  await whenEnded(page);
  await page.focus('#again');
  await page.keyboard.press('Enter');
  await whenIdle(page);
  assert.match(text(await readScreen(page)), /PRESS ANY KEY/);
  await page.close();
});

// A race of one horse, for the runs that need only some race.
const ONE_HORSE = [['x'], ['\r'], ['AQUEDUCT\r12/06\r3\r'], ['ONE\r1\r100\r0,0,0\rN\r'], ['\r'], ['\r'], ['\r'], ['N\r']];

test('after one visit the page runs a race offline, from a sub-folder, and a new build replaces the files kept', async () => {
  // The page one folder down, as a site might serve it.
  const site = join(outputFolder, 'site');
  const folder = join(site, 'handicap');
  rmSync(site, { recursive: true, force: true });
  cpSync(pageFolder, folder, { recursive: true });
  const siteServer = await serve(site);
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${siteServer.address().port}/handicap/`);
  await whenIdle(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const kept = () => page.evaluate(() => caches.keys());
  const [first, ...others] = await kept();
  assert.deepEqual(others, []);
  assert.match(first, /\/handicap\/ [0-9a-f]{16}$/);

  await context.setOffline(true);
  await page.reload();
  await whenIdle(page);
  await playAndCompare(page, ONE_HORSE, 'normal');

  // A new build: another page, and the worker made for it.
  await context.setOffline(false);
  const index = join(folder, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<title>Handicap</title>', '<title>Handicap, again</title>'));
  execFileSync(process.execPath, [pageSource('make_service_worker.mjs'), folder, pageSource('service_worker.js')]);
  // The page comes from what was kept while the new worker takes over.
  await page.reload();
  await whenIdle(page);
  for (let tries = 0; (await kept()).includes(first); ++tries) {
    assert.ok(tries < 100, 'the new build\'s worker drops the files kept before');
    await page.waitForTimeout(100);
  }
  assert.equal((await kept()).length, 1);
  assert.equal(await page.title(), 'Handicap');
  // Its program, run to its end, is not started again on the new files:
  // the new page is loaded instead.
  await type(page, ['x']);
  await whenIdle(page);
  await type(page, ['\r', 'AQUEDUCT\r12/06\r', '1E39\r']);
  await whenEnded(page);
  await Promise.all([page.waitForEvent('load'), page.click('#again')]);
  await whenIdle(page);
  assert.equal(await page.title(), 'Handicap, again');
  await context.setOffline(true);
  await page.reload();
  await whenIdle(page);
  assert.equal(await page.title(), 'Handicap, again');
  await context.close();
  siteServer.close();
});

// Builds on a site, as a deployment sees them. The page's own tools make a
// second build from the first: another title, and a WebAssembly that differs
// by a custom section, so that its program is another build's too.
const pageSource = (name) => fileURLToPath(new URL(`../../console/terminal/web/page/${name}`, import.meta.url));
function secondBuild(from, to) {
  rmSync(to, { recursive: true, force: true });
  cpSync(from, to, { recursive: true });
  const index = join(to, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<title>Handicap</title>', '<title>Handicap, again</title>'));
  const name = Buffer.from('second build');
  const section = Buffer.concat([Buffer.from([0, name.length + 1, name.length]), name]);
  writeFileSync(join(to, 'handicap.wasm'), Buffer.concat([readFileSync(join(to, 'handicap.wasm')), section]));
  execFileSync(process.execPath, [pageSource('stamp_build.mjs'), to, to]);
  execFileSync(process.execPath, [pageSource('make_service_worker.mjs'), to, pageSource('service_worker.js')]);
}
// Files of one build copied over another's, all but `leftOut`, as an upload
// part-way through leaves them.
function upload(from, to, leftOut = []) {
  for (const name of readdirSync(from)) {
    if (!leftOut.includes(name)) cpSync(join(from, name), join(to, name));
  }
}
// A site serving the first build in /handicap/, the second build beside it
// (not served), and the full bodies sent for each path.
async function siteOfTwoBuilds(name) {
  const site = join(outputFolder, name);
  rmSync(site, { recursive: true, force: true });
  cpSync(pageFolder, join(site, 'handicap'), { recursive: true });
  secondBuild(pageFolder, join(outputFolder, `${name}-second`));
  const server = await serve(site);
  const sent = new Map();
  server.on('request', (request, response) => response.on('finish', () => {
    if (response.statusCode === 200) sent.set(request.url, (sent.get(request.url) ?? 0) + 1);
  }));
  return {
    address: `http://127.0.0.1:${server.address().port}/handicap/`,
    folder: join(site, 'handicap'),
    second: join(outputFolder, `${name}-second`),
    sent,
    close: () => server.close(),
  };
}
// The worker asked to look for a new build, and what it then keeps.
function workerUpdated(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const settled = () => registration.installing === null && registration.waiting === null &&
      registration.active?.state === 'activated';
    while (!settled()) await new Promise((done) => setTimeout(done, 50));
    return caches.keys();
  });
}
const titleOnceIdle = async (page) => {
  await whenIdle(page);
  return page.title();
};

test('the first visit fetches each file once, and the worker keeps a build only when every file is its own', async () => {
  const site = await siteOfTwoBuilds('upload');
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(site.address);
  await whenIdle(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const fetchedTwice = [...site.sent].filter(([, times]) => times > 1);
  assert.deepEqual(fetchedTwice, [], 'files sent twice on a first visit');
  const [first, ...others] = await page.evaluate(() => caches.keys());
  assert.deepEqual(others, []);

  // Half-way through the upload of the second build its program is missing:
  // the new worker does not install, and the first build still starts offline.
  upload(site.second, site.folder, ['handicap.wasm']);
  assert.deepEqual(await workerUpdated(page), [first], 'the caches after an update from a half-uploaded site');
  await context.setOffline(true);
  await page.reload();
  assert.equal(await titleOnceIdle(page), 'Handicap');
  await context.setOffline(false);

  // The upload done, the second build takes over whole.
  upload(site.second, site.folder);
  const [second, ...more] = await workerUpdated(page);
  assert.ok(second !== first && more.length === 0, `the caches once the upload is done: ${second}, ${more}`);
  await page.reload();
  assert.equal(await titleOnceIdle(page), 'Handicap, again');
  await context.close();
  site.close();
});

test('a page and a program of two builds reload once, then say so; after a new build took over, Start again runs it', async () => {
  const site = await siteOfTwoBuilds('mixed');
  // A first visit to a site part-way through an upload, with no worker yet.
  upload(site.second, site.folder, ['handicap.wasm']);
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(site.address);
  await page.waitForSelector('#ended', { state: 'visible', timeout: 10000 });
  assert.match(await page.textContent('#ended'), /^The program stopped: .*two different builds.*\. Start again$/);
  assert.equal(site.sent.get('/handicap/'), 2, 'the page loaded twice: once more from the network');
  // With the upload done, Start again starts the program.
  upload(site.second, site.folder);
  await page.click('#again');
  assert.equal(await titleOnceIdle(page), 'Handicap, again');
  await context.close();

  // A tab opened before the worker was in charge, and one opened after it:
  // both run the new build's page and program at Start again.
  cpSync(pageFolder, site.folder, { recursive: true });
  const tabs = await browser.newContext();
  const before = await tabs.newPage();
  await before.goto(site.address);
  await whenIdle(before);
  await before.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const after = await tabs.newPage();
  await after.goto(site.address);
  for (const tab of [before, after]) {
    await type(tab, ['x']);
    await whenIdle(tab);
    await type(tab, ['\r', 'AQUEDUCT\r12/06\r', '1E39\r']);
    await whenEnded(tab);
  }
  upload(site.second, site.folder);
  await workerUpdated(before);
  for (const tab of [before, after]) {
    await Promise.all([tab.waitForEvent('load'), tab.click('#again')]);
    assert.equal(await titleOnceIdle(tab), 'Handicap, again');
  }
  await tabs.close();
  site.close();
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
