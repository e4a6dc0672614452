// The page's service worker for one build: the page's files, each with the
// SHA-256 of its bytes, and a hash of them all, then the worker itself
// (service_worker.js), written as sw.js into the page's folder.
//
//   node make_service_worker.mjs PAGE_FOLDER SERVICE_WORKER_JS
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [folder, source] = process.argv.slice(2);
if (!folder || !source) {
  console.error('usage: node make_service_worker.mjs PAGE_FOLDER SERVICE_WORKER_JS');
  process.exit(2);
}
// Every file of the page but the worker, in the order of their names; the
// build's hash covers each name and its bytes.
const files = readdirSync(folder)
  .filter((name) => name !== 'sw.js' && statSync(join(folder, name)).isFile())
  .sort();
const build = createHash('sha256');
const hashes = {};
for (const name of files) {
  const bytes = readFileSync(join(folder, name));
  build.update(`${name}\0${bytes.length}\0`);
  build.update(bytes);
  hashes[name] = createHash('sha256').update(bytes).digest('hex');
}
// The folder itself is the page too: it is where a person goes.
const kept = { './': hashes['index.html'], ...hashes };
writeFileSync(join(folder, 'sw.js'), [
  `const FILES = ${JSON.stringify(kept, null, 1)};`,
  `const FILE_HASH = '${build.digest('hex').slice(0, 16)}';`,
  readFileSync(source, 'utf8'),
].join('\n'));
