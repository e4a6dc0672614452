// The program's files put in the page's folder, stamped with their build: a
// hash of the program's loader and its WebAssembly, appended to the loader
// and written with the WebAssembly's own hash as build.js, the page's module
// that checks, before it starts the program, that page and program are one.
//
//   node stamp_build.mjs PROGRAM_FOLDER PAGE_FOLDER
//
// A loader already stamped is stamped afresh, so a folder can be its own.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [from, to] = process.argv.slice(2);
if (!from || !to) {
  console.error('usage: node stamp_build.mjs PROGRAM_FOLDER PAGE_FOLDER');
  process.exit(2);
}
const STAMP = '\n// The build this program belongs to, which the page checks before it starts it.\n';
const loader = readFileSync(join(from, 'handicap.js'), 'utf8').split(STAMP)[0];
const wasm = readFileSync(join(from, 'handicap.wasm'));
const sha256 = (...parts) => parts.reduce((hash, part) => hash.update(part), createHash('sha256')).digest('hex');
const build = sha256(loader, wasm).slice(0, 16);

writeFileSync(join(to, 'handicap.wasm'), wasm);
writeFileSync(join(to, 'handicap.js'), `${loader}${STAMP}createHandicap.build = '${build}';\n`);
writeFileSync(join(to, 'build.js'), [
  '// The build of the program this page was made with (written by stamp_build.mjs).',
  `export const BUILD = '${build}';`,
  `export const PROGRAM_SHA256 = '${sha256(wasm)}';`,
  '',
].join('\n'));
