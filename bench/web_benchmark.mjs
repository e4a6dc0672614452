// The page's figures: its bytes, and those a first visit sends, the time from loading it to the title (on a first visit, and started offline from
// what its service worker kept), and the time from a key to its echo, against xterm.js echoing the key itself with
// no program behind it (the floor), in the same page; and how long a megabyte committed at once holds up the page.
//
//   node bench/web_benchmark.mjs [PAGE_FOLDER]     (default build-web/page)
//
// Times are taken in the page (performance.now, from the start of loading):
// the title when xterm.js has taken in its frame, an echo from the key's
// keydown to the moment xterm.js has taken in the bytes that answer it, and
// to the animation frame that draws them. The page knows nothing of this:
// the hooks are put in from here.
import { readdirSync, readFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from '../tests/web/serve.mjs';
import { launch } from '../tests/web/browser.mjs';

const folder = process.argv[2] ?? 'build-web/page';
const LOADS = 10;
const KEYS = 60;

function kib(bytes) {
  return `${(bytes / 1024).toFixed(1)} KiB`;
}

function summary(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(1)} ms, 90% ${at(0.9).toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms`;
}

// Bytes, by kind and in total, as served and as gzip would send them.
console.log(`The page's files (${folder}):`);
const kinds = {};
for (const name of readdirSync(folder).sort()) {
  const bytes = readFileSync(join(folder, name));
  const gzip = gzipSync(bytes, { level: 9 }).length;
  const kind = extname(name).slice(1) || 'other';
  kinds[kind] ??= { raw: 0, gzip: 0 };
  kinds[kind].raw += bytes.length;
  kinds[kind].gzip += gzip;
  console.log(`  ${name.padEnd(22)} ${kib(bytes.length).padStart(10)}   gzip ${kib(gzip).padStart(10)}`);
}
const total = { raw: 0, gzip: 0 };
for (const [kind, { raw, gzip }] of Object.entries(kinds)) {
  console.log(`  all .${kind.padEnd(16)} ${kib(raw).padStart(10)}   gzip ${kib(gzip).padStart(10)}`);
  total.raw += raw;
  total.gzip += gzip;
}
console.log(`  total                  ${kib(total.raw).padStart(10)}   gzip ${kib(total.gzip).padStart(10)}`);

// Put in before the page's own scripts: every terminal made in the page
// records when it last took in a write (lastWritten) and when that was drawn
// (lastDrawn, the next animation frame, whose callbacks run after its own).
function recordWrites() {
  let made;
  Object.defineProperty(window, 'Terminal', {
    configurable: true,
    get: () => made,
    set(Terminal) {
      made = class extends Terminal {
        write(data, callback) {
          super.write(data, () => {
            this.lastWritten = performance.now();
            requestAnimationFrame(() => { this.lastDrawn = performance.now(); });
            callback?.();
          });
        }
      };
    },
  });
}

// The title is the last thing written before the program first waits.
async function loadToTitle(page, load) {
  await load();
  await page.waitForFunction(() => window.handicapPage?.idle());
  return page.evaluate(() => window.handicapPage.term.lastWritten);
}

const server = await serve(folder);
const address = `http://127.0.0.1:${server.address().port}/`;
// The bytes of every body the server sends, headers left out.
let bytesSent = 0;
server.prependListener('request', (request, response) => {
  const end = response.end;
  response.end = function (body, ...rest) {
    bytesSent += body?.length ?? 0;
    return end.call(this, body, ...rest);
  };
});
const browser = await launch();
try {
  // A first visit until the service worker keeps the page: what it costs the
  // network beside the page's own size.
  {
    const context = await browser.newContext();
    const page = await context.newPage();
    bytesSent = 0;
    await page.goto(address);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    console.log(`Sent on a first visit, until the page is kept: ${kib(bytesSent)} for a page of ${kib(total.raw)}`);
    await context.close();
  }

  // A first visit each time, in a fresh context: nothing comes from a cache.
  const firstVisits = [];
  for (let i = 0; i < LOADS; ++i) {
    const context = await browser.newContext();
    await context.addInitScript(recordWrites);
    const page = await context.newPage();
    firstVisits.push(await loadToTitle(page, () => page.goto(address)));
    await context.close();
  }
  console.log(`Load to the title, first visit (${LOADS} loads): ${summary(firstVisits)}`);

  // Started with no network, from what the service worker kept.
  const offline = await browser.newContext();
  await offline.addInitScript(recordWrites);
  const kept = await offline.newPage();
  await loadToTitle(kept, () => kept.goto(address));
  await kept.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await offline.setOffline(true);
  const offlineStarts = [];
  for (let i = 0; i < LOADS; ++i) offlineStarts.push(await loadToTitle(kept, () => kept.reload()));
  console.log(`Load to the title, offline start (${LOADS} loads): ${summary(offlineStarts)}`);
  await offline.close();

  const context = await browser.newContext();
  await context.addInitScript(recordWrites);
  const page = await context.newPage();
  await page.goto(address);
  await page.waitForFunction(() => window.handicapPage.idle());
  // Past the title and the pause, to the introduction's line, which echoes.
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.handicapPage.idle());
  await page.evaluate(() => {
    document.addEventListener('keydown', () => { window.keyAt = performance.now(); }, true);
    // The floor: a second xterm.js that echoes what it is given by itself.
    const box = document.createElement('div');
    document.body.append(box);
    const bare = new Terminal({ cols: 80, rows: 25 });
    bare.open(box);
    bare.onData((data) => bare.write(data));
    window.bare = bare;
  });
  // A character and then Backspace, over and over: both are echoed.
  const echoes = { program: [], floor: [] };
  const drawn = { program: [], floor: [] };
  for (let i = 0; i < KEYS; ++i) {
    const key = i % 2 === 0 ? 'A' : 'Backspace';
    await page.evaluate(() => window.handicapPage.term.focus());
    await page.waitForFunction(() => document.activeElement === window.handicapPage.term.textarea);
    await page.keyboard.press(key);
    await page.waitForFunction(() => window.handicapPage.idle() && window.handicapPage.term.lastDrawn > window.keyAt);
    const program = await page.evaluate(() => [window.handicapPage.term.lastWritten, window.handicapPage.term.lastDrawn]
      .map((time) => time - window.keyAt));
    echoes.program.push(program[0]);
    drawn.program.push(program[1]);

    await page.evaluate(() => { window.bare.focus(); window.bare.lastWritten = 0; window.bare.lastDrawn = 0; });
    await page.waitForFunction(() => document.activeElement === window.bare.textarea);
    await page.keyboard.press(key);
    await page.waitForFunction(() => window.bare.lastDrawn > window.keyAt, null, { timeout: 5000 }).catch((error) => {
      error.message += ` (key ${i}, ${key}, to the bare terminal)`;
      throw error;
    });
    const floor = await page.evaluate(() => [window.bare.lastWritten, window.bare.lastDrawn].map((time) => time - window.keyAt));
    echoes.floor.push(floor[0]);
    drawn.floor.push(floor[1]);
  }
  console.log(`Key to echo taken in by xterm.js, ${KEYS} keys each, taken in turn:`);
  console.log(`  the program in the page:       ${summary(echoes.program)}`);
  console.log(`  xterm.js echoing by itself:    ${summary(echoes.floor)}`);
  console.log('Key to echo drawn (the next animation frame):');
  console.log(`  the program in the page:       ${summary(drawn.program)}`);
  console.log(`  xterm.js echoing by itself:    ${summary(drawn.floor)}`);

  // A megabyte of mixed text committed at once, as a keyboard's clipboard
  // strip sends it, at the track's question: how long until the page draws
  // its next frame, and until the program has taken it all.
  await page.evaluate(() => window.handicapPage.term.focus());
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.handicapPage.idle());
  const line = 'SEA BISCUIT 12/06 3,2,1 \u00c6r\u00f8 \u00fc \u{1f40e} ';
  const megabyte = line.repeat(Math.ceil(1e6 / line.length));
  const cdp = await context.newCDPSession(page);
  const before = Date.now();
  await cdp.send('Input.insertText', { text: megabyte });
  await page.evaluate(() => new Promise((drawn) => requestAnimationFrame(drawn)));
  const frame = Date.now() - before;
  await page.waitForFunction(() => window.handicapPage.idle() || window.handicapPage.ended(), null, { timeout: 120000 });
  console.log(`A megabyte committed at once: the next frame after ${frame} ms, all taken after ${Date.now() - before} ms`);
} finally {
  await browser.close();
  server.close();
}
