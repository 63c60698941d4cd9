// The page's service worker: it keeps the page's files so that the game
// plays offline after the first visit, and never hands out a kept copy that
// is not the file published. The build writes the version (a digest of the
// files) and each file's SHA-256 in; a new version is a new worker, which
// keeps the new files and drops the old ones. A kept copy that does not
// match (the browser's storage damaged it, or it is another version's) is
// fetched again; offline, the page is told in one line that its kept copy
// needs one visit online. The player's own files are in IndexedDB, which no
// version touches.
const version = '@VERSION@';
const digests = { '@FILES@': '' };
const files = Object.keys(digests);
const store = 'vemra-' + version;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');

// Whether a response's body is the published file.
async function matches(response, name) {
  const body = await response.clone().arrayBuffer();
  return hex(await crypto.subtle.digest('SHA-256', body)) === digests[name];
}

// The file as the server has it: { response, intact }. The browser's cache
// may answer first (after the server confirmed it, so an unchanged file
// costs no transfer), but a copy from there that does not match is fetched
// once more past it. Rejects when the network gives no answer.
async function fetchFile(name, pastTheCache) {
  let response = await fetch(new Request(name, { cache: pastTheCache ? 'reload' : 'no-cache' }));
  if (response.ok && await matches(response, name)) return { response, intact: true };
  if (!pastTheCache) {
    response = await fetch(new Request(name, { cache: 'reload' }));
    if (response.ok && await matches(response, name)) return { response, intact: true };
  }
  return { response, intact: false };
}

// A version is kept whole or not at all: a file that cannot be had as
// published fails the install, and the version before stays.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(store);
    try {
      await Promise.all(files.map(async (name) => {
        const { response, intact } = await fetchFile(name, false);
        if (!intact) throw new Error(`${name} is not the file of version ${version}`);
        await cache.put(name, response);
      }));
    } catch (error) {
      await caches.delete(store);
      throw error;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('vemra-') && name !== store)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The published file a request asks for, by its name in the page's folder
// (the address's options, such as ?board=, do not change the file); null
// for anything else, which goes to the network as the browser sends it.
function publishedName(request) {
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || './';
  return Object.hasOwn(digests, name) ? name : null;
}

// A page loaded afresh (its address holds "fresh") asks the network first.
async function asksAfresh(event) {
  if (event.request.mode === 'navigate') return new URL(event.request.url).searchParams.has('fresh');
  const client = event.clientId ? await self.clients.get(event.clientId) : null;
  return Boolean(client) && new URL(client.url).searchParams.has('fresh');
}

// Offline with no whole copy of name: the page says so in one line (the
// page itself, when it is the page that is damaged).
async function damaged(event, name) {
  const file = name === './' ? 'index.html' : name;
  const line = `The copy of Vemra kept on this device is damaged (${file}): it needs one visit online to mend it.`;
  if (event.request.mode === 'navigate') {
    const page = '<!doctype html><html lang="en"><head><meta charset="utf-8">' +
      '<meta name="viewport" content="width=device-width, initial-scale=1"><title>Vemra</title></head>' +
      '<body style="margin:0;padding:2em;background:#000;color:#fff;font:16px sans-serif;text-align:center">' +
      `<p id="notice">${line}</p><p><a href="./" style="color:#fc6">Try again</a></p></body></html>`;
    return new Response(page, {
      status: 503,
      headers: {
        'Content-Type': 'text/html; charset=utf-8',
        'Content-Security-Policy': "default-src 'none'; style-src 'unsafe-inline'",
      },
    });
  }
  const client = event.clientId ? await self.clients.get(event.clientId) : null;
  if (client) client.postMessage({ vemraDamaged: line });
  return new Response(line, { status: 503, headers: { 'Content-Type': 'text/plain; charset=utf-8' } });
}

async function answer(event, name) {
  const afresh = await asksAfresh(event);
  const cache = await caches.open(store);
  const kept = await cache.match(name);
  const whole = Boolean(kept) && await matches(kept, name);
  if (whole && !afresh) return kept;
  let fetched;
  try {
    fetched = await fetchFile(name, afresh);
  } catch {
    return whole ? kept : damaged(event, name);
  }
  // The published file mends the kept copy. Anything else the server says
  // (another version, an error) goes to the page as it is, and is not kept.
  if (fetched.intact) await cache.put(name, fetched.response.clone());
  return fetched.response;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const name = publishedName(event.request);
  if (name) event.respondWith(answer(event, name));
});
