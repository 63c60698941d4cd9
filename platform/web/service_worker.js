// The page's service worker: it keeps the page's files so that the game
// plays offline after the first visit. The build writes the version (a
// digest of the files) and the list in; a new version is a new worker,
// which keeps the new files and drops the old ones. The player's own files
// are in IndexedDB, which no version touches.
const version = '@VERSION@';
const files = ['@FILES@'];
const store = 'vemra-' + version;

self.addEventListener('install', (event) => {
  // The files as the server has them now: the browser's cache only after
  // the server confirmed it (an unchanged file costs no transfer).
  event.waitUntil(caches.open(store)
    .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('vemra-') && name !== store)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept files first (the address's options, such as ?board=, do not
// change the page), the network for anything else.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(store)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
