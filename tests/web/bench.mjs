// Runs the page's benchmarks (build/web/page/bench/bench.html) in headless Chromium and prints
// Google Benchmark's console table.
//   node bench.mjs PAGE_DIR [BENCHMARK ARGS...]   e.g. --benchmark_filter=FrameWithLongChatOnScreen
import { Phone, launch } from './harness.mjs';
import { serve } from './serve.mjs';

const [pageDir, ...args] = process.argv.slice(2);
if (!pageDir) { console.error('usage: node bench.mjs PAGE_DIR [BENCHMARK ARGS...]'); process.exit(2); }
const { server, url } = await serve(pageDir, { idleSeconds: 3600 });
const browser = await launch();
const page = await (await browser.newContext(Phone)).newPage();
page.on('console', (m) => console.log(m.text()));
page.on('pageerror', (e) => console.error(`uncaught: ${e.message}`));
await page.goto(`${url}bench/bench.html?${args.map(encodeURIComponent).join('&')}`);
await page.waitForFunction(() => document.title.startsWith('done'), null, { timeout: 3600 * 1000, polling: 500 });
const code = Number((await page.title()).split(' ')[1]);
await browser.close();
server.close();
process.exit(code);
