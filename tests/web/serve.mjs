// A small static server for the page, on 127.0.0.1 only. Serves gzip to browsers that ask (as a
// real host would), wasm with its own type (streaming compilation needs it), nothing outside the
// folder, and answers a cached copy's question with 304 while the file is unchanged. Stops by
// itself after `idleSeconds` without a request. With `timeAnswer`, it also answers the game's
// time service (`gettime.php`) with that time, as the time server does, and under `/big/` with
// a megabyte of it, as a broken one might.
//   node serve.mjs DIR [PORT] [IDLE_SECONDS]   prints the address, then serves until stopped
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};

export function serve(dir, { port = 0, idleSeconds = 1800, timeAnswer = '' } = {}) {
  const root = path.resolve(dir);
  const gzipped = new Map();
  let idle;
  const server = http.createServer((req, res) => {
    clearTimeout(idle);
    idle = setTimeout(() => server.close(), idleSeconds * 1000).unref();
    const url = new URL(req.url, 'http://127.0.0.1');
    if (timeAnswer && url.pathname.endsWith('/gettime.php')) {
      const body = url.pathname.startsWith('/big/') ? timeAnswer.repeat(Math.ceil(1e6 / timeAnswer.length)) : timeAnswer;
      res.writeHead(200, { 'content-type': 'text/plain', 'cache-control': 'no-store' }).end(body);
      return;
    }
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(root + path.sep) && file !== root) { res.writeHead(403).end(); return; }
    if (file === root || file.endsWith(path.sep)) file = path.join(file, 'index.html');
    fs.stat(file, (statErr, stat) => {
      if (statErr || !stat.isFile()) { res.writeHead(404, { 'content-type': 'text/plain' }).end('not found'); return; }
      const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
      if (req.headers['if-none-match'] === etag) { res.writeHead(304, { etag }).end(); return; }
      fs.readFile(file, (err, body) => {
        if (err) { res.writeHead(404, { 'content-type': 'text/plain' }).end('not found'); return; }
        const headers = {
          'content-type': types[path.extname(file)] || 'application/octet-stream',
          'cache-control': 'no-cache',
          etag,
        };
        if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
          let packed = gzipped.get(file);
          if (!packed || packed.etag !== etag) {
            packed = { etag, bytes: zlib.gzipSync(body, { level: 9 }) };
            gzipped.set(file, packed);
          }
          headers['content-encoding'] = 'gzip';
          body = packed.bytes;
        }
        headers['content-length'] = body.length;
        res.writeHead(200, headers).end(req.method === 'HEAD' ? undefined : body);
      });
    });
  });
  idle = setTimeout(() => server.close(), idleSeconds * 1000).unref();
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir, port = '8080', idle = '1800'] = process.argv.slice(2);
  if (!dir) { console.error('usage: node serve.mjs DIR [PORT] [IDLE_SECONDS]'); process.exit(2); }
  const { server, url } = await serve(dir, { port: Number(port), idleSeconds: Number(idle) });
  console.log(url);
  server.on('close', () => process.exit(0));
  for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => server.close(() => process.exit(0)));
}
