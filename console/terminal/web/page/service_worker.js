// The page's service worker: it keeps every file of the page in a cache named by a hash of them all (FILES and
// FILE_HASH come before this, written by make_service_worker.mjs at build time), and serves the page from there,
// so that after one visit the page starts with no network. A new build brings a new hash: its worker keeps the new
// files, takes over, and drops the old ones, so the files served always belong to one build.
// Two copies of the page on one site keep their files apart by their scope.
const PREFIX = `handicap ${self.registration.scope} `;
const CACHE = PREFIX + FILE_HASH;

self.addEventListener('install', (event) => {
  // Past any HTTP cache, which might still hold the files of an older build.
  const requests = FILES.map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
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
