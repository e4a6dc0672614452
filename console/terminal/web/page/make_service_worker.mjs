// The page's service worker for one build: the list of the page's files and a hash of their bytes, then the
// worker itself (service_worker.js), written as sw.js into the page's folder.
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
// hash covers each name and its bytes.
const files = readdirSync(folder)
  .filter((name) => name !== 'sw.js' && statSync(join(folder, name)).isFile())
  .sort();
const hash = createHash('sha256');
for (const name of files) {
  const bytes = readFileSync(join(folder, name));
  hash.update(`${name}\0${bytes.length}\0`);
  hash.update(bytes);
}
// The folder itself is the page too: it is where a person goes.
const kept = ['./', ...files];
writeFileSync(join(folder, 'sw.js'), [
  `const FILES = ${JSON.stringify(kept)};`,
  `const FILE_HASH = '${hash.digest('hex').slice(0, 16)}';`,
  readFileSync(source, 'utf8'),
].join('\n'));
