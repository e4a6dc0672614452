// The page's service worker: it keeps every file of the page in a cache named by a hash of them all (FILES, each
// file's SHA-256, and FILE_HASH come before this, written by make_service_worker.mjs at build time), and serves the
// page from there, so that after one visit the page starts with no network. A new build brings a new hash: its
// worker keeps the new files, takes over, and drops the old ones, so the files served always belong to one build.
// Two copies of the page on one site keep their files apart by their scope.
const PREFIX = `handicap ${self.registration.scope} `;
const CACHE = PREFIX + FILE_HASH;

async function sha256(response) {
  const digest = await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer());
  return [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

// A file of this build: what the page has just loaded, from the HTTP cache,
// as long as its bytes are this build's; otherwise fetched afresh, and then
// they must be. A server part-way through an upload still sends another
// build's file: the install fails, the build that was working stays, and the
// browser tries again later.
async function fileOfThisBuild(file, hash) {
  for (const cache of ['force-cache', 'reload']) {
    const response = await fetch(new Request(file, { cache })).catch(() => null);
    if (response?.ok && await sha256(response) === hash) return response;
  }
  throw new Error(`${file} is not this build's`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    try {
      // The folder's page is its index.html: fetched once, kept under both names.
      const fetched = Object.keys(FILES).filter((file) => file !== 'index.html');
      const responses = await Promise.all(fetched.map((file) => fileOfThisBuild(file, FILES[file])));
      const cache = await caches.open(CACHE);
      await Promise.all(fetched.map((file, i) => cache.put(file, responses[i])));
      await cache.put('index.html', await cache.match('./'));
    } catch (error) {
      await caches.delete(CACHE);
      throw error;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    const kept = await caches.match(event.request, { cacheName: CACHE, ignoreSearch: true });
    return kept ?? fetch(event.request);
  })());
});
