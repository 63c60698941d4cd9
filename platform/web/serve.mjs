// A small static server for the browser page, on 127.0.0.1 only, sending
// the pre-compressed copies that ./build.sh web writes, and the page's
// Content-Security-Policy as a header:
//   node platform/web/serve.mjs PAGE_DIR [PORT]
// The tests start it in-process with servePage.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The encodings of the copies publish.mjs writes beside the files, best first.
const encodings = [['br', '.br'], ['gzip', '.gz']];

// The encodings a request's Accept-Encoding takes (q=0 refuses one).
function accepted(header = '') {
  const taken = new Set();
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  return taken;
}

// The policy the page states in its index.html (a <meta> element, for
// servers that send no headers of their own), as this server sends it: in a
// header, which can also forbid any other site to show the page in a frame.
// Null when the page states none.
export function pagePolicy(folder) {
  const page = path.join(folder, 'index.html');
  if (!fs.existsSync(page)) return null;
  const html = fs.readFileSync(page, 'utf8');
  const stated = html.match(/<meta http-equiv="Content-Security-Policy" content="([^"]+)">/);
  return stated ? `${stated[1]}; frame-ancestors 'none'` : null;
}

// Serves the files directly in root (the page has no folders), each as the
// brotli or gzip copy beside it where the browser takes that, under the
// page's policy; resolves to the listening server.
export function servePage(root, port = 0) {
  const folder = path.resolve(root);
  const policy = pagePolicy(folder);
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '');
    if (name === '') name = 'index.html';
    // Only a plain file name of the page: nothing above or beside it.
    const type = types[path.extname(name)];
    if (name.includes('/') || name.includes('\\') || name.startsWith('.') || !type) {
      response.writeHead(404).end();
      return;
    }
    const takes = accepted(request.headers['accept-encoding']);
    const file = path.join(folder, name);
    let send = file, encoding = null;
    for (const [coding, suffix] of encodings) {
      if (takes.has(coding) && fs.existsSync(file + suffix)) {
        send = file + suffix;
        encoding = coding;
        break;
      }
    }
    fs.stat(file, (missing, original) => {
      if (missing || !original.isFile()) {
        response.writeHead(404).end();
        return;
      }
      // The page's files change together with a build; the browser asks
      // each time and an unchanged file costs a 304, never a transfer.
      const tag = `"${original.size.toString(16)}-${Math.floor(original.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
      const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', ETag: tag, Vary: 'Accept-Encoding' };
      if (policy) headers['Content-Security-Policy'] = policy;
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      fs.readFile(send, (error, body) => {
        if (error) {
          response.writeHead(404).end();
          return;
        }
        if (encoding) headers['Content-Encoding'] = encoding;
        headers['Content-Length'] = body.length;
        response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
      });
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port = '8000'] = process.argv.slice(2);
  if (!root || !fs.existsSync(path.join(root, 'index.html'))) {
    console.error('serve: no page in ' + (root || '(no folder given)') + '; run ./build.sh web first');
    process.exit(2);
  }
  servePage(root, Number(port)).then(
    (server) => console.log(`Vemra is served at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`),
    (error) => {
      console.error('serve: ' + error.message);
      process.exit(1);
    },
  );
}
