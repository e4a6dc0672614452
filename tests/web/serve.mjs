// A static file server for the page's folder, on 127.0.0.1 only: for scripts/web, the browser test and the benchmark.
//
//   node tests/web/serve.mjs FOLDER [PORT]    (PORT 0 or none: any free port)
//
// Prints the address when it is listening. Only files whose real path lies
// inside FOLDER are served, to GET and HEAD: a path or a symbolic link that
// leads out of it is not found, and any other method is not allowed. A port
// it cannot have ends it with one line saying why.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, realpath } from 'node:fs/promises';
import { resolve, sep, extname } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// The file a request names inside root (itself a real path): its real path
// and the type its name says (a link's own name, not its target's), or null
// when there is none: a path that does not decode, a file that does not
// exist, or one that lies outside once every link on the way is followed.
async function fileFor(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  } catch {
    return null;
  }
  if (path.endsWith('/')) path += 'index.html';
  try {
    const file = await realpath(resolve(root, '.' + path));
    if (!file.startsWith(root + sep)) return null;
    return { file, type: TYPES[extname(path)] ?? 'application/octet-stream' };
  } catch {
    return null;
  }
}

export async function serve(folder, port = 0) {
  const root = await realpath(resolve(folder));
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const found = await fileFor(root, request.url);
    // A folder's real path passes too; reading it fails, as it should.
    const body = found === null ? null : await readFile(found.file).catch(() => null);
    if (body === null) {
      response.writeHead(404).end();
      return;
    }
    // Kept by the browser, asked after on each use: a new build is seen at
    // once, and the page's service worker takes its files from what the
    // page has just loaded instead of fetching them again.
    const etag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`;
    const headers = { 'Content-Type': found.type, 'Cache-Control': 'no-cache', ETag: etag };
    if (request.headers['if-none-match'] === etag) {
      response.writeHead(304, headers).end();
      return;
    }
    response.writeHead(200, { ...headers, 'Content-Length': body.length });
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, text = '0'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const port = /^[0-9]{1,5}$/.test(text) ? Number(text) : NaN;
  if (!(port <= 65535)) {
    console.error(`serve.mjs: not a port: "${text}"`);
    process.exit(2);
  }
  try {
    const server = await serve(folder, port);
    console.log(`Serving ${resolve(folder)} at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
  } catch (error) {
    // Node's own message is one line too ("listen EACCES: permission denied
    // 127.0.0.1:80", "ENOENT: no such file or directory, realpath ...").
    console.error(`serve.mjs: ${error.code === 'EADDRINUSE' ? `port ${port} on 127.0.0.1 is in use` : error.message}`);
    process.exit(1);
  }
}
