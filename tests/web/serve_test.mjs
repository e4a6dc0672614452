// The page's file server (serve.mjs): what it serves, to which methods, and how it says it cannot start.
//
//   node --test tests/web/serve_test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { request } from 'node:http';
import { createServer } from 'node:net';
import { mkdtemp, mkdir, writeFile, symlink, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';

const script = fileURLToPath(new URL('./serve.mjs', import.meta.url));
let work;
let server;
let address;

// The folder served, and beside it a file that must never come out.
before(async () => {
  work = await mkdtemp(join(tmpdir(), 'serve-test-'));
  const page = join(work, 'page');
  await mkdir(join(page, 'icons'), { recursive: true });
  for (const name of ['index.html', 'page.js', 'page.css', 'handicap.wasm', 'site.webmanifest', 'data.json']) {
    await writeFile(join(page, name), `contents of ${name}`);
  }
  await writeFile(join(page, 'icons', 'icon.png'), 'contents of icon.png');
  await writeFile(join(page, 'icons', 'icon.svg'), 'contents of icon.svg');
  await writeFile(join(work, 'secret'), 'outside the folder');
  await symlink(join(work, 'secret'), join(page, 'leak'));
  await symlink(work, join(page, 'up'));
  await symlink(join(page, 'data.json'), join(page, 'alias.webmanifest'));
  server = await serve(page);
  address = `http://127.0.0.1:${server.address().port}`;
});

after(async () => {
  server?.close();
  await rm(work, { recursive: true, force: true });
});

test('each kind of file comes with its content type', async () => {
  const cases = [
    ['/', 'text/html; charset=utf-8', 'index.html'],
    ['/index.html', 'text/html; charset=utf-8', 'index.html'],
    ['/page.js', 'text/javascript; charset=utf-8', 'page.js'],
    ['/page.css', 'text/css; charset=utf-8', 'page.css'],
    ['/handicap.wasm', 'application/wasm', 'handicap.wasm'],
    ['/site.webmanifest', 'application/manifest+json', 'site.webmanifest'],
    ['/data.json', 'application/json', 'data.json'],
    ['/icons/icon.png', 'image/png', 'icon.png'],
    ['/icons/icon.svg', 'image/svg+xml', 'icon.svg'],
    ['/page.js?v=2', 'text/javascript; charset=utf-8', 'page.js'],
  ];
  for (const [path, type, name] of cases) {
    const response = await fetch(address + path);
    assert.equal(response.status, 200, path);
    assert.equal(response.headers.get('content-type'), type, path);
    assert.equal(await response.text(), `contents of ${name}`, path);
  }
});

test('nothing outside the folder is served, through a path or a link', async () => {
  // fetch() would tidy "/../" away itself; a raw request keeps it.
  const paths = ['/leak', '/up/secret', '/../secret', '/%2e%2e/secret', '/%2E%2E%2Fsecret',
    '/missing.html', '/icons', '/%'];
  for (const path of paths) {
    const { status, body } = await raw('GET', path);
    assert.equal(status, 404, path);
    assert.doesNotMatch(body, /outside the folder/, path);
  }
  // A link whose file lies inside the folder is as good as the file, of the
  // type its own name says.
  const alias = await fetch(`${address}/alias.webmanifest`);
  assert.equal(alias.headers.get('content-type'), 'application/manifest+json');
  assert.equal(await alias.text(), 'contents of data.json');
});

test('HEAD is answered as GET without the body; every other method is not allowed', async () => {
  const head = await raw('HEAD', '/page.js');
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-type'], 'text/javascript; charset=utf-8');
  assert.equal(head.headers['content-length'], String('contents of page.js'.length));
  assert.equal(head.body, '');
  assert.equal((await raw('HEAD', '/missing.html')).status, 404);
  for (const method of ['POST', 'PUT', 'DELETE', 'PATCH', 'OPTIONS']) {
    const { status, headers } = await raw(method, '/page.js');
    assert.equal(status, 405, method);
    assert.equal(headers.allow, 'GET, HEAD', method);
  }
});

test('a file asked after by its tag is not sent again until its bytes change', async () => {
  const first = await fetch(`${address}/page.css`);
  const tag = first.headers.get('etag');
  assert.equal(first.headers.get('cache-control'), 'no-cache');
  const again = await fetch(`${address}/page.css`, { headers: { 'If-None-Match': tag } });
  assert.equal(again.status, 304);
  assert.equal(await again.text(), '');
  await writeFile(join(work, 'page', 'page.css'), 'a new build of page.css');
  const changed = await fetch(`${address}/page.css`, { headers: { 'If-None-Match': tag } });
  assert.equal(changed.status, 200);
  assert.equal(await changed.text(), 'a new build of page.css');
});

test('a port it cannot have ends the server with one line saying why', async () => {
  const taken = createServer();
  await new Promise((done) => taken.listen(0, '127.0.0.1', done));
  const port = taken.address().port;
  try {
    const cases = [
      [String(port), `port ${port} on 127.0.0.1 is in use`],
      ['abc', 'not a port: "abc"'],
      ['70000', 'not a port: "70000"'],
      ['-1', 'not a port: "-1"'],
      ['8080.5', 'not a port: "8080.5"'],
    ];
    for (const [argument, reason] of cases) {
      const { status, stdout, stderr } = await run([work, argument]);
      assert.notEqual(status, 0, argument);
      assert.equal(stdout, '', argument);
      assert.equal(stderr, `serve.mjs: ${reason}\n`, argument);
    }
  } finally {
    taken.close();
  }
});

test('a free port is taken and its address printed', async () => {
  const child = spawn(process.execPath, [script, work, '0']);
  try {
    const line = await new Promise((done, fail) => {
      child.stdout.once('data', (data) => done(String(data)));
      child.once('exit', (status) => fail(new Error(`exited with ${status}`)));
    });
    const port = line.match(/^Serving .* at http:\/\/127\.0\.0\.1:(\d+)\/ /)?.[1];
    assert.ok(port, line);
    assert.equal((await fetch(`http://127.0.0.1:${port}/secret`)).status, 200);
  } finally {
    child.kill();
  }
});

// One request as sent, with its answer's status, headers and body.
function raw(method, path) {
  return new Promise((done, fail) => {
    const outgoing = request(`${address}/`, { method, path }, (response) => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', (data) => { body += data; });
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body }));
    });
    outgoing.on('error', fail);
    outgoing.end();
  });
}

// The server run as a command, to its end.
function run(args) {
  return new Promise((done) => {
    const child = spawn(process.execPath, [script, ...args]);
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (data) => { stdout += data; });
    child.stderr.on('data', (data) => { stderr += data; });
    child.on('close', (status) => done({ status, stdout, stderr }));
  });
}
