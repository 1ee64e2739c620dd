// Measures the web page as docs/performance.md reports it: bytes transferred, time to the first menu frame on
// a first visit (a fresh browser profile each run) and a repeat visit, with the median and spread of RUNS runs
// and where the time went, and frames a second in "Traffic" at 844x390 CSS pixels at 1x and 2x. A benchmark,
// not a test: it reads the wall clock.
//   node bench/web/measure.mjs [URL] [RUNS]      (scripts/web --serve first; default http://127.0.0.1:8080/, 9)
// TARMAC_WEB_GL=llvmpipe draws through ANGLE on Mesa's llvmpipe (the desktop build's software renderer; its
// threads follow LP_NUM_THREADS) instead of Chromium's SwiftShader; TARMAC_WEB_FPS_ONLY=1 skips the visits,
// TARMAC_WEB_VISITS_ONLY=1 the frame rates; TARMAC_WEB_COLD=1 starts each first visit in a browser whose
// graphics have not started yet.
// Needs playwright-core (build/web-test/, as scripts/test-web installs it) and Debian's chromium.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const modules = process.env.TARMAC_WEB_TEST_MODULES ||
  path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/web-test');
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');
const url = process.argv[2] || 'http://127.0.0.1:8080/';
const runs = Number(process.argv[3] || 9);
const viewport = { width: 844, height: 390 };
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// The page notes, in milliseconds from the start of navigation, when the start-up scene is built (the console
// line `scene: Startup`, just before the game's first frame), when the menu is built (`scene: MainMenu`, at the
// end of the frame that switches to it, which then draws it) and when the browser is back for the next
// animation frame (the menu's first frame drawn).
const watch = () => {
  const log = console.log.bind(console);
  window.tarmacTimes = {};
  console.log = (...args) => {
    const line = String(args[0]);
    const times = window.tarmacTimes;
    if (line.includes('scene: Startup') && !times.startup) times.startup = performance.now();
    if (line.includes('scene: MainMenu') && !times.menu) {
      times.menu = performance.now();
      requestAnimationFrame(() => { times.drawn = performance.now(); });
    }
    log(...args);
  };
};
async function visitTimes(page) {
  for (;;) {
    const t = await page.evaluate(() => window.tarmacTimes || {});
    if (t.drawn) return t;
    await new Promise((r) => setTimeout(r, 20));
  }
}
async function transferred(page) {
  return page.evaluate(() => performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
    .reduce((sum, e) => sum + (e.transferSize || 0), 0));
}

const launchArgs = ['--no-sandbox', '--ignore-gpu-blocklist'].concat(process.env.TARMAC_WEB_GL === 'llvmpipe'
  ? ['--use-angle=gl-egl', '--use-gl=angle'] : ['--enable-unsafe-swiftshader', '--use-angle=swiftshader']);
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
const browser = await chromium.launch({ executablePath, headless: true, args: launchArgs });
const visits = { first: [], repeat: [] };
const bytes = [];
for (let i = 0; i < (process.env.TARMAC_WEB_FPS_ONLY ? 0 : runs); ++i) {
  // A first visit: a browser of its own on a fresh profile (no HTTP cache, no service worker, no shader or
  // code cache of an earlier run), then the repeat visit in the same browser. A phone's browser is running
  // already when the player opens the page, its graphics process up: so is this one's, from a WebGL context
  // on a blank page (TARMAC_WEB_COLD=1 leaves that out and counts the browser's graphics start as well).
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarmac-measure-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args: launchArgs, viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  await context.addInitScript(watch);
  const page = context.pages()[0] || await context.newPage();
  if (!process.env.TARMAC_WEB_COLD) {
    await page.goto('about:blank');
    await page.evaluate(() => !!document.createElement('canvas').getContext('webgl2'));
  }
  await page.goto(url);
  visits.first.push(await visitTimes(page));
  bytes.push(await transferred(page));
  // Let the service worker keep its copy, then come again.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => (await caches.keys()).length > 0);
  await page.reload();
  visits.repeat.push(await visitTimes(page));
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
const seconds = (ms) => (ms / 1000).toFixed(2);
const spread = (v) => `median ${seconds(median(v))} s, spread ${seconds(Math.min(...v))} to ${seconds(Math.max(...v))} s`;
if (!process.env.TARMAC_WEB_FPS_ONLY) {
  console.log(`${runs} runs; transferred on a first visit: ${(median(bytes) / 1e6).toFixed(2)} MB`);
  for (const kind of ['first', 'repeat']) {
    const v = visits[kind];
    console.log(`${kind} visit, first menu frame drawn: ${spread(v.map((t) => t.drawn))} (runs: ${v.map((t) => seconds(t.drawn)).join(' ')})`);
    console.log(`  start-up scene built: ${spread(v.map((t) => t.startup))}`);
    console.log(`  from there to the menu built (the splash's second): ${spread(v.map((t) => t.menu - t.startup))}`);
    console.log(`  from there to the menu's first frame drawn: ${spread(v.map((t) => t.drawn - t.menu))}`);
  }
}

// Frames a second in "Traffic", reached through the menu, the car standing at its start.
for (const scale of process.env.TARMAC_WEB_VISITS_ONLY ? [] : [1, 2]) {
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
