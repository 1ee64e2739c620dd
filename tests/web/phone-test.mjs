// What a phone does to the game's page: turned from upright to landscape, the GPU context lost and given back
// mid-drive, no IndexedDB, a failed download and a browser without WebAssembly, the tab hidden, a notch,
// and a second visit with no network. Every wait is on the game's own progress (its console lines and values
// read from the page); the time limits only end a test that hangs.
//   node tests/web/phone-test.mjs [URL]        (default http://127.0.0.1:8080/)
// Needs playwright-core (in build/web-test/, or TARMAC_WEB_TEST_MODULES) and Debian's chromium.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const modules = process.env.TARMAC_WEB_TEST_MODULES ||
  path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/web-test');
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');

const url = process.argv[2] || 'http://127.0.0.1:8080/';
const landscape = { width: 844, height: 390 };
const upright = { width: 390, height: 844 };
const limit = 120; // seconds before a hung step fails; never a pace the game must keep
const menuButtons = ['Btn_Start', 'Btn_Settings', 'Btn_MoreGames', 'Btn_About', 'Btn_slideUp', 'Btn_slideDown'];
let failures = 0;

function log(text) {
  console.log(`[phone-test] ${text}`);
}
function check(ok, what) {
  log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}
// Polls `probe` until it gives something; yields to the browser between polls.
async function until(what, probe, seconds = limit) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() > end) throw new Error(`gave up after ${seconds} s waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A page of its own browser context, its console lines kept.
async function open(browser, { viewport = landscape, init = null, route = null, offlineReady = false } = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  if (init) await context.addInitScript(init);
  if (route) await route(context);
  const page = await context.newPage();
  const lines = [];
  const errors = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => errors.push(String(e)));
  const tab = { context, page, lines, errors };
  tab.line = (text, from = 0) => lines.slice(from).find((l) => l.includes(text));
  tab.waitLine = (text, from = 0, seconds = limit) => until(`"${text}" in the console`, async () => tab.line(text, from), seconds);
  tab.rect = (name) => page.evaluate((n) => (window.tarmacButtonRect ? window.tarmacButtonRect(n) : null), name);
  tab.pose = (tag) => page.evaluate((t) => (window.tarmacPose ? window.tarmacPose(t) : null), tag);
  // The game's clock as its last event line tells it, to wait on game time rather than the wall's.
  tab.frames = async (n) => {
    const at = await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(performance.now()))));
    for (let i = 0; i < n; ++i) await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
    return at;
  };
  await page.goto(url);
  return tab;
}

// Taps a button once it is on screen, again after some frames until `done` holds (a page may still slide in).
async function tap(tab, name, done) {
  await until(`${name} to do its work`, async () => {
    if (await done()) return true;
    const r = await tab.rect(name);
    if (r) {
      await tab.page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
      await tab.frames(20);
    } else {
      await tab.frames(5);
    }
    return done();
  });
}

// The sizes of the menu's buttons on screen, by name.
async function buttonSizes(tab) {
  const sizes = {};
  for (const name of menuButtons) {
    const r = await tab.rect(name);
    if (r) sizes[name] = `${r.width.toFixed(1)}x${r.height.toFixed(1)}`;
  }
  return sizes;
}

// Mean brightness and spread of the screen's pixels, from a screenshot, so "draws again" means something.
async function screenStats(tab) {
  const png = (await tab.page.screenshot()).toString('base64');
  return tab.page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    let sum = 0, sum2 = 0, n = 0;
    for (let i = 0; i < px.length; i += 4 * 97) {
      const v = (px[i] + px[i + 1] + px[i + 2]) / 3;
      sum += v;
      sum2 += v * v;
      ++n;
    }
    const mean = sum / n;
    return { mean, spread: Math.sqrt(Math.max(0, sum2 / n - mean * mean)) };
  }, png);
}

async function turnTheMenu(browser) {
  // The sizes a landscape start gives, then the same menu opened upright and turned.
  const straight = await open(browser);
  await straight.waitLine('scene: MainMenu');
  const expected = await until('the menu buttons on screen', async () => {
    const s = await buttonSizes(straight);
    return Object.keys(s).length >= 3 ? s : null;
  });
  await straight.context.close();

  const tab = await open(browser, { viewport: upright });
  await tab.waitLine('scene: MainMenu');
  const portrait = await until('the menu buttons on the upright screen', async () => {
    const s = await buttonSizes(tab);
    return Object.keys(expected).every((name) => s[name]) ? s : null;
  });
  await tab.page.setViewportSize(landscape);
  // The game has run at the new size once its canvas has the new size in device pixels; a frame later its
  // elements have been sized again.
  await until('the game running at the turned size', async () =>
    tab.page.evaluate((w) => document.getElementById('canvas').width === w, landscape.width * 2));
  await tab.frames(2);
  let turned = {};
  try {
    await until('every menu button at its landscape size', async () => {
      turned = await buttonSizes(tab);
      return Object.entries(expected).every(([name, size]) => turned[name] === size);
    }, 30);
  } catch (e) {
    log(String(e));
  }
  for (const [name, size] of Object.entries(expected))
    check(turned[name] === size && portrait[name] !== size,
      `turned from upright, ${name} is ${turned[name]} as a landscape start (${size}; upright it was ${portrait[name]})`);
  check(tab.lines.filter((l) => l.includes('scene: ')).length === 2, 'turning the phone restarted no scene');

  // Every target a finger can aim at in the menu is at least 44 CSS pixels square.
  for (const name of menuButtons) {
    const r = await tab.rect(name);
    if (r) check(r.touchWidth >= 44 && r.touchHeight >= 44, `${name} takes touches over ${r.touchWidth.toFixed(0)}x${r.touchHeight.toFixed(0)} CSS px`);
  }

  // A hidden tab is silent, and sound comes back with the page.
  const r = await tab.rect('Btn_Start');
  await tab.page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  const state = () => tab.page.evaluate(() => (Module.tarmacAudio.context ? Module.tarmacAudio.context.state : 'none'));
  await until('the sound running after a touch', async () => (await state()) === 'running', 30);
  const setHidden = (hidden) => tab.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  let heard = await until('the sound suspended while hidden', async () => ((await state()) === 'suspended' ? 'suspended' : null), 30).catch(() => state());
  check(heard === 'suspended', `a hidden tab suspends the sound (${heard})`);
  await setHidden(false);
  heard = await until('the sound back', async () => ((await state()) === 'running' ? 'running' : null), 30).catch(() => state());
  check(heard === 'running', `shown again, the sound resumes (${heard})`);
  await tab.context.close();
}

async function loseTheContextMidDrive(browser) {
  const tab = await open(browser);
  await tab.waitLine('scene: MainMenu');
  await tap(tab, 'Btn_Start', async () => !!(await tab.rect('Btn_Traffic')));
  await tap(tab, 'Btn_Traffic', async () => !!(await tab.rect('Btn_Drive')));
  await tap(tab, 'Btn_Drive', async () => !!tab.line('scene: Traffic'));
  await tap(tab, 'Tutorial', async () => !!(await tab.rect('CarAccelerator')));
  // The accelerator held until the car has gone some metres, then let go.
  const pedal = await tab.rect('CarAccelerator');
  const cdp = await tab.context.newCDPSession(tab.page);
  const point = { x: pedal.x + pedal.width / 2, y: pedal.y + pedal.height / 2, id: 1, radiusX: 4, radiusY: 4, force: 1 };
  const start = await tab.pose('Player');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await until('the car to drive 4 m', async () => {
    const p = await tab.pose('Player');
    return Math.hypot(p.x - start.x, p.z - start.z) > 4;
  });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const before = await screenStats(tab);

  const lostAt = tab.lines.length;
  await tab.page.evaluate(() => {
    window.tarmacLoseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.tarmacLoseContext.loseContext();
  });
  await tab.waitLine('graphics: context lost', lostAt);
  const atLoss = await tab.pose('Player');
  await tab.frames(30); // the game runs on while nothing can draw
  await tab.page.evaluate(() => window.tarmacLoseContext.restoreContext());
  await tab.waitLine('graphics: context restored', lostAt);
  await tab.frames(10);
  const after = await screenStats(tab);
  const atRestore = await tab.pose('Player');
  // The car rolls on while nothing draws; it must not have been put back.
  const fromStart = (p) => Math.hypot(p.x - start.x, p.z - start.z);
  check(after.spread > 10 && Math.abs(after.mean - before.mean) < 40,
    `after the context came back the game draws again (brightness ${after.mean.toFixed(0)}±${after.spread.toFixed(0)}, before ${before.mean.toFixed(0)}±${before.spread.toFixed(0)})`);
  check(fromStart(atRestore) >= fromStart(atLoss) - 0.5 && !tab.line('scene: ', lostAt),
    `the drive went on where it was (the car ${fromStart(atLoss).toFixed(1)} m from its start when the context went, ` +
    `${fromStart(atRestore).toFixed(1)} m when it came back; no scene restarted)`);
  check(!tab.lines.slice(lostAt).some((l) => l.startsWith('error')), 'no errors around the lost context');
  await tab.context.close();
}

async function noIndexedDb(browser) {
  const tab = await open(browser, {
    init: () => {
      for (const name of ['indexedDB', 'webkitIndexedDB', 'mozIndexedDB'])
        Object.defineProperty(window, name, { configurable: true, get: () => undefined });
    },
  });
  await tab.waitLine('scene: MainMenu');
  const notice = await until('the notice', async () => tab.page.evaluate(() => {
    const n = document.getElementById('notice');
    return n.classList.contains('shown') ? n.textContent : null;
  }), 30).catch(() => null);
  check(!!notice && notice.includes('will not be kept'), `with no IndexedDB the menu comes up and says "${notice}"`);
  check(tab.lines.filter((l) => l.startsWith('notice: ')).length === 1, 'the notice is said once');
  check(tab.errors.length === 0, `no script errors (${tab.errors.join('; ')})`);
  await tab.context.close();
}

async function failedDownloads(browser) {
  let failing = true;
  const tab = await open(browser, {
    route: (context) => context.route(/\.wasm$/, (r) => (failing ? r.fulfill({ status: 404, body: 'gone' }) : r.continue())),
  });
  const text = () => tab.page.evaluate(() => document.getElementById('loading-text').textContent);
  const message = await until('the download error', async () => {
    const t = await text();
    return t.includes('could not be downloaded') ? t : null;
  });
  const retryShown = await tab.page.evaluate(() => !document.getElementById('retry').hidden);
  check(message.includes('404') && retryShown, `a missing .wasm says so ("${message}") with a retry`);
  failing = false;
  await tab.page.tap('#retry');
  await tab.waitLine('scene: MainMenu');
  check(true, 'the retry loads the game');
  await tab.context.close();

  // No WebAssembly: said before anything downloads.
  const asked = [];
  const bare = await open(browser, {
    init: () => { delete window.WebAssembly; },
    route: (context) => context.route(/\.(wasm|data)$/, (r) => { asked.push(r.request().url()); r.continue(); }),
  });
  const bareText = await until('the missing feature', async () => {
    const t = await bare.page.evaluate(() => document.getElementById('loading-text').textContent);
    return t.includes('WebAssembly') ? t : null;
  }, 30).catch(() => null);
  check(!!bareText && asked.length === 0, `a browser without WebAssembly hears so before any download ("${bareText}", ${asked.length} downloads)`);
  await bare.context.close();
}

async function notchAndDownloads(browser) {
  const tab = await open(browser);
  const requests = [];
  tab.page.on('response', async (r) => {
    const headers = r.headers();
    requests.push({ url: r.url(), encoding: headers['content-encoding'] || '', type: headers['content-type'] || '', cache: headers['cache-control'] || '' });
  });
  await tab.page.reload();
  await tab.waitLine('scene: MainMenu');
  const wasm = requests.find((r) => r.url.endsWith('.wasm'));
  const data = requests.find((r) => r.url.endsWith('.data'));
  check(!!wasm && wasm.encoding === 'br' && wasm.type === 'application/wasm' && wasm.cache.includes('immutable'),
    `the WebAssembly comes brotli-compressed as application/wasm, cached for good (${JSON.stringify(wasm)})`);
  check(!!data && data.encoding === 'br' && /\.[0-9a-f]{12}\.data$/.test(data.url), `the resources come compressed under a hashed name (${data && data.url})`);

  // A phone with a notch on the left and a home bar below: the drive's controls keep clear of both.
  await tap(tab, 'Btn_Start', async () => !!(await tab.rect('Btn_Traffic')));
  await tap(tab, 'Btn_Traffic', async () => !!(await tab.rect('Btn_Drive')));
  await tap(tab, 'Btn_Drive', async () => !!tab.line('scene: Traffic'));
  await tap(tab, 'Tutorial', async () => !!(await tab.rect('CarAccelerator')));
  await tab.page.evaluate(() => { window.tarmacSafeArea = () => [48, 48, 0, 21]; });
  const names = ['Btn_Pause', 'SteerLeft', 'SteerRight', 'CarAccelerator', 'CarBrakePedal'];
  const inside = (r) => r && r.x >= 48 - 0.5 && r.x + r.width <= landscape.width - 48 + 0.5 && r.y + r.height <= landscape.height - 21 + 0.5;
  let rects = {};
  await until('the controls inside the safe area', async () => {
    for (const n of names) rects[n] = await tab.rect(n);
    return names.every((n) => inside(rects[n]));
  }, 30).catch(() => {});
  for (const n of names) {
    const r = rects[n];
    check(inside(r), `${n} lies inside the safe area (${r ? `${r.x.toFixed(0)},${r.y.toFixed(0)} ${r.width.toFixed(0)}x${r.height.toFixed(0)}` : 'not on screen'})`);
  }
  await tab.context.close();
}

async function offlineSecondVisit(browser) {
  const tab = await open(browser);
  await tab.waitLine('scene: MainMenu');
  await tab.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await until('the page under its service worker', async () => tab.page.evaluate(async () => {
    const keys = await caches.keys();
    return keys.some((k) => k.startsWith('tarmac-'));
  }));
  await tab.context.setOffline(true);
  const from = tab.lines.length;
  await tab.page.reload();
  await tab.waitLine('scene: MainMenu', from);
  check(true, 'with no network, the second visit starts the game from the offline copy');
  await tab.context.close();
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'],
});
let exitCode = 1;
try {
  for (const [name, run] of [['turn the menu', turnTheMenu], ['lose the context', loseTheContextMidDrive],
    ['no IndexedDB', noIndexedDb], ['failed downloads', failedDownloads], ['notch and downloads', notchAndDownloads],
    ['offline', offlineSecondVisit]]) {
    log(`-- ${name}`);
    try {
      await run(browser);
    } catch (e) {
      check(false, `${name}: ${e.message || e}`);
    }
  }
  exitCode = failures === 0 ? 0 : 1;
  log(failures === 0 ? 'passed' : `failed (${failures})`);
} finally {
  await browser.close();
}
process.exit(exitCode);
