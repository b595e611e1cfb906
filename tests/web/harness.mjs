// What the browser tests share: Debian's Chromium through playwright-core (no browser download),
// a phone's viewport with touch, the page served on 127.0.0.1, and a finger that taps and swipes
// through the browser's own touch events (Chrome DevTools Protocol), as a player's would.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

export const Phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

export function chromiumPath() {
  if (process.env.SWOONIX_CHROMIUM) return process.env.SWOONIX_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (./scripts/setup.sh --web, or set SWOONIX_CHROMIUM)');
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    // Without these the browser reaches for the network at start-up, which this machine refuses.
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'],
  });
}

/// A page of the game, with what its console said.
export class GamePage {
  constructor(page, url) {
    this.page = page;
    this.url = url;
    this.errors = [];
    this.lines = [];
    page.on('console', (m) => {
      this.lines.push(`${m.type()}: ${m.text()}`);
      if (m.type() === 'error') this.errors.push(m.text());
    });
    page.on('pageerror', (e) => this.errors.push(`uncaught: ${e.message}`));
  }

  static async open(context, url) {
    const game = new GamePage(await context.newPage(), url);
    await game.load();
    return game;
  }

  async load(search = '') {
    await this.page.goto(this.url + search);
    await this.page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 30000 });
  }

  async reload() {
    await this.page.reload();
    await this.page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 30000 });
  }

  query(kind, text = '') {
    return this.page.evaluate(([k, t]) => Module.swoonixQuery(k, t), [kind, text]);
  }

  async texts() {
    return (await this.query('texts')).filter((t) => !t.covered);
  }

  /// Waits until a visible text contains `text`; returns it.
  async waitText(text, seconds = 10) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const found = (await this.texts()).find((t) => t.text.includes(text));
      if (found) return found;
      if (Date.now() > until) {
        const shown = (await this.texts()).map((t) => t.text).join(' | ');
        throw new Error(`"${text}" did not show in ${seconds} s; on screen: ${shown}`);
      }
      await this.page.waitForTimeout(100);
    }
  }

  async hasText(text) {
    return (await this.texts()).some((t) => t.text.includes(text));
  }

  /// Where a widget a tap on `text` (its label or name) reaches is, waiting for it to show.
  async target(text, seconds = 10) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const found = (await this.query('targets', text)).find((t) => t.reachable);
      if (found) return found;
      if (Date.now() > until) throw new Error(`nothing to tap named "${text}" in ${seconds} s`);
      await this.page.waitForTimeout(100);
    }
  }

  async tap(text, seconds = 10) {
    const at = await this.target(text, seconds);
    await this.page.touchscreen.tap(at.x, at.y);
    return at;
  }

  /// A tap at a canvas point (1080 x 1920 units from the top left).
  async tapCanvas(x, y) {
    const at = await this.query('point', `${x} ${y}`);
    await this.page.touchscreen.tap(at.x, at.y);
  }

  /// A finger drag from `from` by (dx, dy) page pixels over `ms`, in touch events.
  async swipe(from, dx, dy, ms = 300) {
    const cdp = await this.page.context().newCDPSession(this.page);
    const point = (x, y) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from.x, from.y) });
    const steps = 12;
    for (let i = 1; i <= steps; i++) {
      await this.page.waitForTimeout(ms / steps);
      await cdp.send('Input.dispatchTouchEvent',
        { type: 'touchMove', touchPoints: point(from.x + (dx * i) / steps, from.y + (dy * i) / steps) });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  }

  wait(seconds) {
    return this.page.waitForTimeout(seconds * 1000);
  }
}
