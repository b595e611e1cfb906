// The page's own figures, in headless Chromium: the download (gzip-compressed, as served) and
// the start-up to a main menu that takes taps, cold and from a warm cache.
//   node perf.mjs PAGE_DIR [RUNS]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { GamePage, Phone, launch } from './harness.mjs';
import { serve } from './serve.mjs';

const [pageDir, runsArg = '5'] = process.argv.slice(2);
if (!pageDir) { console.error('usage: node perf.mjs PAGE_DIR [RUNS]'); process.exit(2); }
const runs = Number(runsArg);

let total = 0;
for (const name of ['index.html', 'swoonix.js', 'swoonix.wasm', 'swoonix.data']) {
  const bytes = fs.readFileSync(path.join(pageDir, name));
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  total += packed;
  console.log(`download ${name}: ${(bytes.length / 1e6).toFixed(2)} MB, gzip ${(packed / 1e6).toFixed(2)} MB`);
}
console.log(`download total (gzip): ${(total / 1e6).toFixed(2)} MB`);

const { server, url } = await serve(pageDir, { idleSeconds: 600 });
const browser = await launch();
const context = await browser.newContext(Phone);
const page = await context.newPage();
const game = new GamePage(page, url);
// From the navigation to the game's first frame (its splash), and to the first frame that shows
// the main menu's button (the splash holds for 3 s of the game's own before it).
async function startUp(load) {
  const t0 = Date.now();
  await load();
  const running = Date.now() - t0;
  await game.waitText('MULAI BRO', 30);
  return { running, menu: Date.now() - t0 };
}
const cold = await startUp(() => game.load());
const warm = [];
for (let i = 0; i < runs; i++) warm.push(await startUp(() => game.reload()));
const median = (key) => warm.map((w) => w[key]).sort((a, b) => a - b)[Math.floor(runs / 2)];
console.log(`start-up, cold: first frame ${cold.running} ms, main menu ${cold.menu} ms`);
console.log(`start-up, warm cache (median of ${runs}): first frame ${median('running')} ms, main menu ${median('menu')} ms`);
await browser.close();
server.close();
