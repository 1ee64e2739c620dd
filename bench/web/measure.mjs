// Measures the web page as docs/performance.md reports it: bytes transferred, time to the first menu frame on
// a first and a repeat visit, and frames a second in "Traffic" at 844x390 CSS pixels at 1x and 2x. A
// benchmark, not a test: it reads the wall clock.
//   node bench/web/measure.mjs [URL] [RUNS]      (scripts/web --serve first; default http://127.0.0.1:8080/, 3)
// TARMAC_WEB_GL=llvmpipe draws through ANGLE on Mesa's llvmpipe (the desktop build's software renderer; its
// threads follow LP_NUM_THREADS) instead of Chromium's SwiftShader; TARMAC_WEB_FPS_ONLY=1 skips the visits.
// Needs playwright-core (build/web-test/, as scripts/test-web installs it) and Debian's chromium.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const modules = process.env.TARMAC_WEB_TEST_MODULES ||
  path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/web-test');
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');
const url = process.argv[2] || 'http://127.0.0.1:8080/';
const runs = Number(process.argv[3] || 3);
const viewport = { width: 844, height: 390 };
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// The page notes when the menu's first frame is drawn, in milliseconds from the start of navigation.
const watch = () => {
  const log = console.log.bind(console);
  console.log = (...args) => {
    if (String(args[0]).includes('scene: MainMenu') && !window.tarmacMenuAt) window.tarmacMenuAt = performance.now();
    log(...args);
  };
};
async function menuTime(page) {
  for (;;) {
    const t = await page.evaluate(() => window.tarmacMenuAt || 0);
    if (t) return t;
    await new Promise((r) => setTimeout(r, 20));
  }
}
async function transferred(page) {
  return page.evaluate(() => performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
    .reduce((sum, e) => sum + (e.transferSize || 0), 0));
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--ignore-gpu-blocklist'].concat(process.env.TARMAC_WEB_GL === 'llvmpipe'
    ? ['--use-angle=gl-egl', '--use-gl=angle'] : ['--enable-unsafe-swiftshader', '--use-angle=swiftshader']),
});
const first = [], repeat = [], bytes = [];
for (let i = 0; i < (process.env.TARMAC_WEB_FPS_ONLY ? 0 : runs); ++i) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await context.addInitScript(watch);
  const page = await context.newPage();
  await page.goto(url);
  first.push(await menuTime(page));
  bytes.push(await transferred(page));
  // Let the service worker keep its copy, then come again.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => (await caches.keys()).length > 0);
  await page.reload();
  repeat.push(await menuTime(page));
  await context.close();
}
if (!process.env.TARMAC_WEB_FPS_ONLY) {
console.log(`transferred on a first visit: ${(median(bytes) / 1e6).toFixed(2)} MB`);
console.log(`first menu frame, first visit: ${first.map((t) => (t / 1000).toFixed(2)).join(' ')} s (median ${(median(first) / 1000).toFixed(2)})`);
console.log(`first menu frame, repeat visit: ${repeat.map((t) => (t / 1000).toFixed(2)).join(' ')} s (median ${(median(repeat) / 1000).toFixed(2)})`);
}

// Frames a second in "Traffic", reached through the menu, the car standing at its start.
for (const scale of [1, 2]) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: scale, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(url);
  const rect = (n) => page.evaluate((name) => (window.tarmacButtonRect ? window.tarmacButtonRect(name) : null), n);
  const tapUntil = async (name, done) => {
    while (!(await done())) {
      const r = await rect(name);
      if (r) await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
      await new Promise((res) => setTimeout(res, 400));
    }
  };
  while (!lines.some((l) => l.includes('scene: MainMenu'))) await new Promise((r) => setTimeout(r, 50));
  await tapUntil('Btn_Start', async () => !!(await rect('Btn_Traffic')));
  await tapUntil('Btn_Traffic', async () => !!(await rect('Btn_Drive')));
  await tapUntil('Btn_Drive', async () => lines.some((l) => l.includes('scene: Traffic')));
  await tapUntil('Tutorial', async () => !!(await rect('CarAccelerator')));
  await new Promise((r) => setTimeout(r, 2000));
  const fps = await page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const start = performance.now();
    const step = () => {
      ++n;
      if (performance.now() - start < 5000) requestAnimationFrame(step);
      else resolve((n * 1000) / (performance.now() - start));
    };
    requestAnimationFrame(step);
  }));
  console.log(`Traffic at 844x390, ${scale}x (${viewport.width * scale}x${viewport.height * scale} pixels): ${fps.toFixed(1)} fps`);
  await context.close();
}
await browser.close();
