// A small static server for the browser page, on 127.0.0.1 only:
//   node platform/web/serve.mjs PAGE_DIR [PORT]
// The tests start it in-process with servePage.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the files directly in root (the page has no folders); resolves to
// the listening server.
export function servePage(root, port = 0) {
  const folder = path.resolve(root);
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '');
    if (name === '') name = 'index.html';
    // Only a plain file name of the page: nothing above or beside it.
    const type = types[path.extname(name)];
    if (name.includes('/') || name.includes('\\') || name.startsWith('.') || !type) {
      response.writeHead(404).end();
      return;
    }
    fs.readFile(path.join(folder, name), (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' }).end(body);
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
