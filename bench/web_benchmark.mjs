// The page's figures: its bytes, the time from loading it to the title, and the time from a key to its echo,
// against xterm.js echoing the key itself with no program behind it (the floor), in the same page.
//
//   node bench/web_benchmark.mjs [PAGE_FOLDER]     (default build-web/page)
//
// Times are taken in the page (performance.now, from the start of loading):
// the title when xterm.js has taken in its frame, an echo from the key's
// keydown to the moment xterm.js has taken in the bytes that answer it, and
// to the animation frame that draws them.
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
  console.log(`  ${name.padEnd(16)} ${kib(bytes.length).padStart(10)}   gzip ${kib(gzip).padStart(10)}`);
}
const total = { raw: 0, gzip: 0 };
for (const [kind, { raw, gzip }] of Object.entries(kinds)) {
  console.log(`  all .${kind.padEnd(10)} ${kib(raw).padStart(10)}   gzip ${kib(gzip).padStart(10)}`);
  total.raw += raw;
  total.gzip += gzip;
}
console.log(`  total            ${kib(total.raw).padStart(10)}   gzip ${kib(total.gzip).padStart(10)}`);

const server = await serve(folder);
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();
try {
  // Each load in a fresh context, so nothing comes from a cache.
  const titles = [];
  for (let i = 0; i < LOADS; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(address);
    await page.waitForFunction(() => window.handicapPage?.idle());
    // The title is the last thing written before the program first waits.
    titles.push(await page.evaluate(() => window.handicapPage.lastWritten()));
    await context.close();
  }
  console.log(`Load to the title (${LOADS} loads): ${summary(titles)}`);

  const page = await browser.newPage();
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
    bare.onData((data) => bare.write(data, () => {
      window.bareEchoAt = performance.now();
      requestAnimationFrame(() => { window.bareDrawnAt = performance.now(); });
    }));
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
    await page.waitForFunction(() => window.handicapPage.idle() && window.handicapPage.lastDrawn() > window.keyAt);
    const program = await page.evaluate(() => [window.handicapPage.lastWritten(), window.handicapPage.lastDrawn()]
      .map((time) => time - window.keyAt));
    echoes.program.push(program[0]);
    drawn.program.push(program[1]);

    await page.evaluate(() => { window.bare.focus(); window.bareEchoAt = 0; window.bareDrawnAt = 0; });
    await page.waitForFunction(() => document.activeElement === window.bare.textarea);
    await page.keyboard.press(key);
    await page.waitForFunction(() => window.bareDrawnAt > window.keyAt, null, { timeout: 5000 }).catch((error) => {
      error.message += ` (key ${i}, ${key}, to the bare terminal)`;
      throw error;
    });
    const floor = await page.evaluate(() => [window.bareEchoAt, window.bareDrawnAt].map((time) => time - window.keyAt));
    echoes.floor.push(floor[0]);
    drawn.floor.push(floor[1]);
  }
  console.log(`Key to echo taken in by xterm.js, ${KEYS} keys each, taken in turn:`);
  console.log(`  the program in the page:       ${summary(echoes.program)}`);
  console.log(`  xterm.js echoing by itself:    ${summary(echoes.floor)}`);
  console.log('Key to echo drawn (the next animation frame):');
  console.log(`  the program in the page:       ${summary(drawn.program)}`);
  console.log(`  xterm.js echoing by itself:    ${summary(drawn.floor)}`);
} finally {
  await browser.close();
  server.close();
}
