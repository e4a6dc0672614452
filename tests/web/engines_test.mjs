// The page in WebKit (WebKitGTK's MiniBrowser through WebKitWebDriver) and in Firefox (through WebDriver BiDi): the
// desktop race, its screens held against the POSIX terminal's for the same bytes, and a start with the server gone.
//
//   node tests/web/engines_test.mjs [PAGE_FOLDER] [POSIX_FRAMES]
//
// Defaults: build-web/page, build/tests/posix_frames. Both browsers need an X display (DISPLAY); WebKitGTK has no
// headless mode. ENGINES=webkit or ENGINES=firefox runs one of them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';
import puppeteer from 'puppeteer-core';
import { differences, readScreenInPage, text } from './screen_compare.mjs';
import { serve } from './serve.mjs';

const [pageFolder = 'build-web/page', posixFrames = 'build/tests/posix_frames'] = process.argv.slice(2);
const engines = (process.env.ENGINES ?? 'webkit firefox').split(/\s+/).filter(Boolean);

// The keys of a step: text typed key by key ("\r" is Enter), or a key by its name.
const ESCAPE = { key: 'Escape' };
const BACKSPACE = { key: 'Backspace' };
const LEFT = { key: 'ArrowLeft' };
// The desktop race: a slip mended with Backspace, another with Left, Esc on a line being typed, three horses, the
// rankings, the pick and "N".
const RACE = [
  ['x'],
  ['\r'],
  ['AQUEDUCT\r12/06\r', 'WRONG'],
  [ESCAPE],
  ['3\r'],
  ['SEA BISCUIX', BACKSPACE, 'T\r10\r5000\r3,2,1\r', 'Y\r'],
  ['SEABISCUT II', LEFT, LEFT, LEFT, LEFT, 'I\r8\r3000\r1 1 1\r', 'Y\r'],
  ['WHIRLAWAY\r12\r9000\r4,1,2\r', 'N\r'],
  ['\r'],
  ['\r'],
  ['\r'],
  ['N\r'],
];

// A free port on 127.0.0.1, for a driver that must be told one.
async function freePort() {
  const probe = createServer().listen(0, '127.0.0.1');
  await once(probe, 'listening');
  const { port } = probe.address();
  probe.close();
  return port;
}

// WebKitGTK's MiniBrowser through WebKitWebDriver, spoken to in classic WebDriver over HTTP.
async function openWebKit() {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: ['ignore', 'ignore', 'pipe'] });
  let driverErrors = '';
  driver.stderr.on('data', (data) => { driverErrors += data; });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(`${base}${path}`, {
      method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${value?.message ?? response.status}\n${driverErrors}`);
    return value;
  };
  for (let tries = 0; ; ++tries) {
    try {
      await call('GET', '/status');
      break;
    } catch (error) {
      if (tries > 100) throw error;
      await new Promise((done) => setTimeout(done, 100));
    }
  }
  const { sessionId } = await call('POST', '/session', {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': {
          binary: execFileSync('sh', ['-c', 'ls /usr/lib/*/webkit2gtk-4.*/MiniBrowser | head -1'], { encoding: 'utf8' }).trim(),
          args: ['--automation'],
        },
      },
    },
  });
  const session = (method, path, body) => call(method, `/session/${sessionId}${path}`, body);
  const KEYS = { Enter: '\uE007', Escape: '\uE00C', Backspace: '\uE003', ArrowLeft: '\uE012' };
  return {
    goto: (url) => session('POST', '/url', { url }),
    reload: () => session('POST', '/refresh', {}),
    evaluate: (source, ...args) => session('POST', '/execute/sync', { script: `return (${source})(...arguments)`, args }),
    async type(keys) {
      const actions = [...keys].flatMap((key) => [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }]);
      await session('POST', '/actions', { actions: [{ type: 'key', id: 'keys', actions }] });
    },
    keyOf: (name) => KEYS[name],
    enter: KEYS.Enter,
    async close() {
      await session('DELETE', '').catch(() => {});
      driver.kill();
      await once(driver, 'exit');
    },
  };
}

// Firefox ESR through WebDriver BiDi (puppeteer-core), in a profile of its own that puppeteer makes and removes.
async function openFirefox() {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: execFileSync('sh', ['-c', 'command -v firefox-esr || command -v firefox'], { encoding: 'utf8' }).trim(),
    headless: true,
    extraPrefsFirefox: { 'network.proxy.type': 0, 'app.update.enabled': false },
  });
  const page = await browser.newPage();
  return {
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    evaluate: (source, ...args) => page.evaluate(`(${source})(...${JSON.stringify(args)})`),
    async type(keys) {
      for (const key of keys) {
        if (key === '\r') await page.keyboard.press('Enter');
        else if (key.length > 1) await page.keyboard.press(key);
        else await page.keyboard.type(key);
      }
    },
    keyOf: (name) => name,
    enter: '\r',
    close: () => browser.close(),
  };
}

const OPEN = { webkit: openWebKit, firefox: openFirefox };

// Until the program waits for a key with everything drawn (or has ended); on a timeout the screen it stands on
// tells where.
async function until(engine, state) {
  for (let waited = 0; ; waited += 50) {
    if (await engine.evaluate(`(s) => window.handicapPage?.[s]() ?? false`, state)) return;
    if (waited > 15000) {
      const screen = await engine.evaluate(readScreenInPage.toString()).catch(() => null);
      throw new Error(`the page never became ${state}\n${screen ? text(screen) : '(no screen)'}`);
    }
    await new Promise((done) => setTimeout(done, 50));
  }
}

// Plays the race from the title, the bytes each step sent recorded in the page, and compares every screen with
// the POSIX terminal's for those bytes.
async function raceAndCompare(engine) {
  await until(engine, 'idle');
  await engine.evaluate(`() => {
    window.typedSteps = [];
    window.handicapPage.term.onData((data) => window.typedSteps.at(-1).push(data));
  }`);
  const screens = [await engine.evaluate(readScreenInPage.toString())];
  for (const [index, step] of RACE.entries()) {
    await engine.evaluate('() => window.typedSteps.push([])');
    for (const keys of step) {
      if (typeof keys === 'string') await engine.type([...keys].map((key) => (key === '\r' ? engine.enter : key)));
      else await engine.type([engine.keyOf(keys.key)]);
    }
    await until(engine, index === RACE.length - 1 ? 'ended' : 'idle');
    screens.push(await engine.evaluate(readScreenInPage.toString()));
  }
  const typed = await engine.evaluate('() => window.typedSteps.map((step) => step.join(""))');
  typed.forEach((bytes, index) => assert.notEqual(bytes, '', `step ${index} reached the program as no bytes`));
  const script = typed.map((bytes) => Buffer.from(bytes, 'utf8').toString('hex')).join('\n') + '\n';
  const posix = JSON.parse(execFileSync(posixFrames, { input: script, encoding: 'utf8' }));
  assert.equal(posix.end, 'normal');
  assert.equal(posix.screens.length, screens.length);
  for (const [index, screen] of screens.entries()) {
    assert.deepEqual(differences(screen, posix.screens[index]), [],
      `screen ${index} (after ${JSON.stringify(typed[index - 1] ?? 'loading')}):\n${text(screen)}`);
  }
}

for (const name of engines) {
  test(`in ${name}: the desktop race as the terminal shows it, and a start with no server after one visit`, async () => {
    const server = await serve(pageFolder);
    const address = `http://127.0.0.1:${server.address().port}/`;
    const engine = await OPEN[name]();
    try {
      await engine.goto(address);
      await raceAndCompare(engine);
      // The worker, registered at the first wait, has kept the files by the time it is in charge.
      for (let waited = 0; !await engine.evaluate('() => navigator.serviceWorker?.controller !== null && navigator.serviceWorker?.controller !== undefined'); waited += 100) {
        assert.ok(waited < 15000, 'the service worker takes charge of the page');
        await new Promise((done) => setTimeout(done, 100));
      }
      server.close();
      server.closeAllConnections();
      await engine.reload();
      await until(engine, 'idle');
      assert.match(text(await engine.evaluate(readScreenInPage.toString())), /PRESS ANY KEY/);
    } finally {
      await engine.close();
      server.close();
    }
  });
}
