// The page's icons, made at build time from the pixel map icon.txt: one PNG for each size asked, the map scaled
// up square by square, written with Node's own zlib so that the same map always gives the same bytes.
//
//   node make_icons.mjs ICON_TXT OUTPUT_FOLDER SIZE...    (writes icon-SIZE.png for each SIZE)
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const COLOURS = { '.': [0x00, 0x00, 0x00], W: [0xff, 0xff, 0xff], Y: [0xff, 0xff, 0x55] };

// The map's rows: every line that is not a comment, all of one length.
function readMap(text) {
  const rows = text.split('\n').filter((line) => line !== '' && !line.startsWith('#'));
  if (rows.length === 0 || rows.some((row) => row.length !== rows[0].length)) {
    throw new Error('the icon map must be rows of one length');
  }
  for (const row of rows) {
    for (const pixel of row) {
      if (!(pixel in COLOURS)) throw new Error(`no colour for "${pixel}" in the icon map`);
    }
  }
  return rows;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// The map drawn at `size` x `size` pixels, as an 8-bit RGB PNG.
function png(rows, size) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per sample
  header[9] = 2;  // RGB
  const pixels = Buffer.alloc(size * (1 + 3 * size));
  for (let y = 0; y < size; ++y) {
    const row = rows[Math.floor((y * rows.length) / size)];
    const start = y * (1 + 3 * size);  // each line starts with filter 0, none
    for (let x = 0; x < size; ++x) {
      const colour = COLOURS[row[Math.floor((x * row.length) / size)]];
      pixels.set(colour, start + 1 + 3 * x);
    }
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(pixels, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const [source, folder, ...sizes] = process.argv.slice(2);
if (!source || !folder || sizes.length === 0) {
  console.error('usage: node make_icons.mjs ICON_TXT OUTPUT_FOLDER SIZE...');
  process.exit(2);
}
const rows = readMap(readFileSync(source, 'utf8'));
for (const size of sizes) writeFileSync(join(folder, `icon-${size}.png`), png(rows, Number(size)));
