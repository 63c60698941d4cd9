// Finishes the page folder for publishing:
//   node platform/web/publish.mjs PAGE_DIR
// writes the service worker, which keeps the page's files for offline play
// under a name made from their contents (so a new version replaces the one
// kept) and knows each file's own digest (so it never hands out a kept copy
// that is not the file published), and a brotli and a gzip copy beside every
// file that shrinks, which serve.mjs (or a server of one's own) sends to
// browsers that take them.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

// The files of the page; only these are published.
export const pageFiles = ['index.html', 'page.css', 'loader.js', 'vemra.js', 'vemra.wasm', 'vemra.data',
                          'manifest.webmanifest', 'icon-48.png', 'icon-192.png', 'icon-256.png', 'icon-512.png',
                          'icon-maskable-512.png'];
export const workerFile = 'service-worker.js';
// PNG pictures are compressed already.
const compressed = (name) => !name.endsWith('.png');

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// The worker with the version and each kept file's SHA-256 written in; the
// page's address ("./") is its index.html.
function workerText(version, digests) {
  const source = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), 'service_worker.js'), 'utf8');
  return source.replace("'@VERSION@'", JSON.stringify(version))
    .replace("{ '@FILES@': '' }", JSON.stringify({ './': digests['index.html'], ...digests }));
}

export function publish(folder) {
  for (const name of pageFiles) {
    if (!fs.existsSync(path.join(folder, name))) throw new Error(`${name} is missing in ${folder}`);
  }
  // The version: a digest of every file the worker keeps.
  const digest = crypto.createHash('sha256');
  const digests = {};
  for (const name of pageFiles) {
    const bytes = fs.readFileSync(path.join(folder, name));
    digest.update(name).update(bytes);
    digests[name] = sha256(bytes);
  }
  fs.writeFileSync(path.join(folder, workerFile), workerText(digest.digest('hex').slice(0, 16), digests));

  const published = new Set([...pageFiles, workerFile]);
  for (const name of [...published]) {
    if (!compressed(name)) continue;
    const body = fs.readFileSync(path.join(folder, name));
    const brotli = zlib.brotliCompressSync(body, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length },
    });
    const gzip = zlib.gzipSync(body, { level: 9 });
    for (const [suffix, copy] of [['.br', brotli], ['.gz', gzip]]) {
      // A copy no smaller than the file would only cost the server a look.
      if (copy.length < body.length) {
        fs.writeFileSync(path.join(folder, name + suffix), copy);
        published.add(name + suffix);
      } else {
        fs.rmSync(path.join(folder, name + suffix), { force: true });
      }
    }
  }
  // Nothing else stays: not an older build's copies, not a build tree.
  for (const entry of fs.readdirSync(folder)) {
    if (!published.has(entry)) fs.rmSync(path.join(folder, entry), { recursive: true, force: true });
  }
  return [...published].sort();
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2];
  if (!folder) {
    console.error('usage: publish.mjs PAGE_DIR');
    process.exit(2);
  }
  try {
    publish(folder);
  } catch (error) {
    console.error('publish: ' + error.message);
    process.exit(1);
  }
}
