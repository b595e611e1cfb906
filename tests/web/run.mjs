// The game's page in Debian's Chromium, as a player on a phone plays it: each test in a fresh
// browser profile, by touch, in a 390 x 844 viewport at device scale 3.
//   node run.mjs PAGE_DIR [--only NAME] [--shots DIR]
// Exits 1 when a test fails. The page's console must show no error except where a test
// provokes one on purpose (and then it must show that one).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { GamePage, Phone, launch } from './harness.mjs';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const pageDir = args[0];
if (!pageDir || !fs.existsSync(path.join(pageDir, 'index.html'))) {
  console.error('usage: node run.mjs PAGE_DIR [--only NAME] [--shots DIR]   (PAGE_DIR holds index.html)');
  process.exit(2);
}
const only = args.includes('--only') ? args[args.indexOf('--only') + 1] : '';
const shots = args.includes('--shots') ? args[args.indexOf('--shots') + 1] : '';

// The top bar of the main menu: coins, diamonds, keys (each followed by its "+").
async function balances(game) {
  await game.waitText('MULAI BRO');
  const texts = (await game.texts()).filter((t) => t.y < 130).map((t) => t.text);
  return texts.filter((t) => t !== '+');
}

async function toMenu(game) {
  await game.waitText('MULAI BRO', 15);
  await game.wait(0.7);  // the menu's entrance, during which it takes no taps
}

async function shot(game, name) {
  if (!shots) return;
  fs.mkdirSync(shots, { recursive: true });
  await game.page.screenshot({ path: path.join(shots, name) });
}

async function freePort() {
  const probe = net.createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

test('first session: a match by swipe, her first lines, a reply; all back after a reload', async (context, url) => {
  const game = await GamePage.open(context, url);
  await toMenu(game);
  const before = await balances(game);
  await shot(game, 'screenshot-web-menu.png');
  // A phone's browser holds sound until a gesture; headless Chromium does not, so the test holds
  // it as a phone would, and the first touch must start it.
  await game.page.evaluate(() => Module.SDL2.audioContext.suspend());
  await game.tap('MULAI BRO');
  await game.page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 2000 });
  const card = await game.target('Laras');
  await game.wait(0.5);
  await game.swipe(card, 180, 0);
  await game.waitText('Laras juga suka kamu!', 5);
  await game.waitText('Kayak aku', 15);
  await game.wait(4);
  await game.tap('ChoiceBox');  // a line of hers with no reply to choose: a tap goes on
  await game.waitText('Ketahuan deh', 15);
  await game.wait(0.5);
  await game.tap('Ketahuan deh');
  await game.waitText('Kamu diam', 5);
  await game.wait(1);
  await shot(game, 'screenshot-web-chat.png');

  await game.reload();
  await toMenu(game);
  assert.deepEqual(await balances(game), before);
  await game.tap('MULAI BRO');
  await game.tap('Obrolan');
  await game.wait(0.5);
  await game.tapCanvas(540, 350);  // the first chat of the list: the match
  await game.waitText('Kayak aku, hehe', 5);
  await game.waitText('Ketahuan deh', 5);
  return game;
});

test('story: the first episode\'s lines and a choice; a rewarded video in the key shop pays a key', async (context, url) => {
  const game = await GamePage.open(context, url);
  await toMenu(game);
  await game.tap('Cerita');
  await game.waitText('Pilih Episode', 5);
  await game.wait(0.7);
  await game.tap('Play1');
  await game.waitText('Sore itu hujan turun', 10);
  const choice = 'Sedikit. Gambarmu indah sekali.';
  for (let taps = 0; ; taps++) {
    assert.ok(taps < 60, 'the first choice never came');
    if (taps === 12) await shot(game, 'screenshot-web-stage.png');
    const offered = (await game.query('targets', choice)).find((t) => t.reachable);
    if (offered) break;
    await game.tapCanvas(540, 1700);
    await game.wait(0.8);
  }
  await game.wait(0.5);
  await game.tap(choice);
  await game.wait(1);
  // The chosen reply is sent into her chat and the story goes on from it.
  await game.waitText(choice, 5);

  await game.tap('Menu');
  await toMenu(game);
  await game.tap('Cerita');
  await game.waitText('Pilih Episode', 5);
  await game.wait(0.7);
  const keys = async () => (await game.texts()).find((t) => t.y < 130 && /^\d+$/.test(t.text)).text;
  assert.equal(await keys(), '0');
  await game.tap('KeyPlus');
  await game.waitText('Toko Kunci', 5);
  await game.wait(0.5);
  await game.tap('WatchVideo');
  await game.waitText('Hadiah didapat', 10);
  await game.tap('Tutup');
  await game.waitText('Kamu mendapatkan kunci', 5);
  await game.wait(0.5);
  await game.tap('Ok');
  await game.wait(1);
  assert.equal(await keys(), '1');
  return game;
});

test('the language chosen survives a reload', async (context, url) => {
  const game = await GamePage.open(context, url);
  await toMenu(game);
  await game.tap('Bahasa');
  await game.wait(0.5);
  await game.tap('English');
  await game.waitText('Story', 5);
  await game.reload();  // at once: the copy to IndexedDB is still under way
  await game.waitText('Story', 15);
  assert.ok(!(await game.hasText('Cerita')));
  return game;
});

test('the phone\'s back button is the game\'s back and stays in the game', async (context, url) => {
  const game = await GamePage.open(context, url);
  await toMenu(game);
  await game.tap('Cerita');
  await game.waitText('Pilih Episode', 5);
  await game.wait(0.7);
  await game.page.goBack();
  await game.waitText('Temukan cinta sejatimu', 5);  // the main menu's tagline
  assert.equal(game.page.url(), url);
  assert.ok(!(await game.hasText('Pilih Episode')));
  return game;
});

test('a browser without IndexedDB plays on, and the page says progress will not be kept', async (context, url) => {
  await context.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { value: undefined });
  });
  const game = await GamePage.open(context, url);
  await toMenu(game);
  assert.equal(await game.page.locator('#warning').isVisible(), true);
  assert.match(await game.page.locator('#warning').textContent(), /Progress will not be kept/);
  await game.tap('MULAI BRO');
  await game.target('Laras');
  return game;
});

test('a full quota on saving is logged and the game goes on from memory', async (context, url) => {
  // The store's database refuses every write as a full disk does.
  await context.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...a) {
      if (window.swoonixQuotaFull) throw new DOMException('the quota is used up', 'QuotaExceededError');
      return put.apply(this, a);
    };
  });
  const game = await GamePage.open(context, url);
  await toMenu(game);
  await game.page.evaluate(() => { window.swoonixQuotaFull = true; });
  await game.tap('Bahasa');
  await game.wait(0.5);
  await game.tap('English');  // a change that commits
  await game.waitText('Story', 5);
  await game.wait(1);
  const logged = game.errors.filter((e) => e.includes('the browser did not keep the save'));
  assert.equal(logged.length, 1, game.errors.join('\n'));
  assert.match(logged[0], /QuotaExceededError/);
  game.errors = game.errors.filter((e) => !logged.includes(e));
  assert.equal(await game.page.locator('#warning').isVisible(), true);
  // From memory: the game still answers and keeps what was set in this session.
  await game.tap('Story');
  await game.waitText('Choose an Episode', 5);
  return game;
});

test('the time service: its answer over fetch is the game\'s time, and a failed fetch falls back', async (context, url) => {
  const game = new GamePage(await context.newPage(), url);
  // The test's server answers gettime.php with a fixed time (see serve.mjs).
  await game.load(`?timeHost=${encodeURIComponent(url)}`);
  await toMenu(game);
  assert.ok(game.lines.some((l) => l.includes('GetTimeService: 2030-03-04 05:06:07')), game.lines.join('\n'));

  // A megabyte for an answer of a few bytes: refused at the cap, not read whole.
  const big = new GamePage(await context.newPage(), url);
  await big.load(`?timeHost=${encodeURIComponent(url + 'big')}`);
  await toMenu(big);
  const tooLarge = (e) => e.includes(`Time service: ${url}big/gettime.php failed: TooLarge`);
  assert.ok(big.errors.some(tooLarge), big.errors.join('\n'));
  assert.deepEqual(big.errors.filter((e) => !tooLarge(e)), []);
  await big.page.close();

  const closed = await freePort();  // nothing listens there
  const failing = new GamePage(await context.newPage(), url);
  await failing.load(`?timeHost=http://127.0.0.1:${closed}`);
  await toMenu(failing);
  const refused = (e) => e.includes(`Time service: http://127.0.0.1:${closed}/gettime.php failed: Network`);
  assert.ok(failing.errors.some(refused), failing.errors.join('\n'));
  // The game goes on with the device's clock, as on the desktop.
  await failing.tap('MULAI BRO');
  await failing.target('Laras');
  // Each look-up says it failed, beside the browser's own line about the refused connection.
  assert.deepEqual(failing.errors.filter((e) => !refused(e) && !e.includes('ERR_CONNECTION_REFUSED')), []);
  await failing.page.close();
  return game;
});

const { server, url } = await serve(pageDir, { idleSeconds: 600, timeAnswer: '2030-03-04 05:06:07' });
const browser = await launch();
let failed = 0;
for (const t of tests) {
  if (only && !t.name.includes(only)) continue;
  const context = await browser.newContext(Phone);
  const started = Date.now();
  let game;
  try {
    game = await t.fn(context, url);
    assert.deepEqual(game.errors, [], 'the page\'s console showed errors');
    console.log(`ok   ${t.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${t.name}\n     ${String(e.message).split('\n').join('\n     ')}`);
    for (const page of context.pages()) {
      await page.screenshot({ path: path.join(pageDir, '..', `failed-${tests.indexOf(t)}.png`) }).catch(() => {});
    }
  }
  await context.close();
}
await browser.close();
server.close();
console.log(failed ? `web: ${failed} failed` : 'web: all passed');
process.exit(failed ? 1 : 0);
