// The game's page in a phone-sized browser with touch: through the menu to a drive, the accelerator held
// with one finger while another steers, a pause, then a reload that finds the kilometres kept.
//   node tests/web/browser-test.mjs [URL]        (default http://127.0.0.1:8080/)
// Needs playwright-core (in build/web-test/, or TARMAC_WEB_TEST_MODULES) and Debian's chromium.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// playwright-core as scripts/test-web installs it, unless told where else.
const modules = process.env.TARMAC_WEB_TEST_MODULES ||
  path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/web-test');
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');

const url = process.argv[2] || 'http://127.0.0.1:8080/';
const viewport = { width: 844, height: 390 }; // a phone held in landscape, in CSS pixels
const lines = [];
const marks = {};
let failures = 0;

function log(text) {
  console.log(`[browser-test] ${text}`);
}
function check(ok, what) {
  log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
// The game's clock ({time, unscaled, frame}), or null before the game runs.
async function clock(page) {
  return page.evaluate(() => (window.tarmacClock && Module.calledRun ? window.tarmacClock() : null)).catch(() => null);
}
// Polls `probe` until it gives a value. It fails when the game has played `frames` frames without it: every
// wait is measured in the game's own progress, so a slow machine only takes longer. The wall clock only
// guards against a page that stops running at all (`hangSeconds`), or never starts the game.
async function until(page, what, probe, frames = 3600, hangSeconds = 600) {
  const hangEnd = Date.now() + hangSeconds * 1000;
  let first = null;
  for (;;) {
    const v = await probe();
    if (v) return v;
    const c = await clock(page);
    if (c && (first === null || c.frame < first)) first = c.frame; // a reload starts the count again
    if (c && c.frame - first > frames) throw new Error(`${what} did not happen within ${frames} frames of the game`);
    if (Date.now() > hangEnd) throw new Error(`the page stopped while waiting for ${what}`);
    await pause(50);
  }
}
function lineAfter(text, from) {
  return lines.slice(from).find((l) => l.includes(text));
}
async function waitLine(page, text, from = 0, frames = 3600) {
  return until(page, `"${text}" in the console`, async () => lineAfter(text, from), frames);
}
async function rect(page, name) {
  return page.evaluate((n) => (window.tarmacButtonRect ? window.tarmacButtonRect(n) : null), name);
}
function centre(r) {
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
}
// Touches the button once it is on screen, and again until `done` holds: a page may still be sliding in, so a
// tap that has done nothing after two and a half seconds of the game is repeated.
async function tap(page, name, done) {
  await until(page, `${name} to do its work`, async () => {
    const r = await rect(page, name);
    if (r) {
      const c = centre(r);
      await page.touchscreen.tap(c.x, c.y);
      log(`tapped ${name} at (${c.x.toFixed(0)}, ${c.y.toFixed(0)})`);
      const from = await until(page, 'the game clock', () => clock(page));
      const settled = await until(page, `${name} to settle`, async () => {
        if (await done()) return 'done';
        const now = await clock(page);
        return now && now.unscaled - from.unscaled >= 2.5 && now.frame - from.frame >= 10 ? 'again' : null;
      });
      return settled === 'done';
    }
    return done();
  });
}
function touchPoint(c, id) {
  return { x: c.x, y: c.y, id, radiusX: 4, radiusY: 4, force: 1 };
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'],
});
let exitCode = 1;
try {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  page.on('console', (m) => {
    lines.push(m.text());
    if (process.env.TARMAC_WEB_TEST_VERBOSE) log(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => {
    lines.push(`pageerror: ${e.message}`);
    log(`page error: ${e.message}`);
  });

  const t0 = Date.now();
  await page.goto(url);
  await waitLine(page, 'scene: MainMenu', 0);
  // The first frame of the menu is drawn right after its scene starts; wait for the next animation frame.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  marks.firstMenuFrameSeconds = (Date.now() - t0) / 1000;
  log(`first menu frame after ${marks.firstMenuFrameSeconds.toFixed(2)} s`);
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, dpr: devicePixelRatio };
  });
  check(size.width === viewport.width * 2 && size.height === viewport.height * 2,
    `the canvas is the page's size in device pixels (${size.width}x${size.height} at ${size.dpr}x)`);
  check(await page.evaluate(() => window.tarmacPref('HOME')) === null, 'a fresh browser has driven nothing');

  // Menu: start, the Traffic mode, the first car, drive.
  const visible = (name) => async () => (await rect(page, name)) !== null;
  await until(page, 'Btn_Start', visible('Btn_Start'));
  await tap(page, 'Btn_Start', visible('Btn_Traffic'));
  // The first touch started the sound, and the game's mix is being queued ahead of the speaker.
  const sound = await until(page, 'sound', () => page.evaluate(() => {
    const a = Module.tarmacAudio;
    return a.context && a.context.state === 'running' && a.next > a.context.currentTime ? a.context.state : null;
  }), 600).catch(() => null);
  check(sound === 'running', 'the first touch started the sound and the mix is queued');
  await tap(page, 'Btn_Traffic', visible('Btn_Drive'));
  let from = lines.length;
  await tap(page, 'Btn_Drive', async () => lineAfter('scene: Traffic', from));
  check(true, 'the menu led to a drive (scene: Traffic)');
  await tap(page, 'Tutorial', visible('CarAccelerator'));

  // Two fingers: the accelerator held, the steer button pressed alongside, through CDP's touch events.
  const cdp = await context.newCDPSession(page);
  const pedal = touchPoint(centre(await rect(page, 'CarAccelerator')), 1);
  const steer = touchPoint(centre(await rect(page, 'SteerRight')), 2);
  const before = await page.evaluate(() => window.tarmacPref('HOME'));
  const start = await page.evaluate(() => window.tarmacPose('Player'));
  const pose = () => page.evaluate(() => window.tarmacPose('Player'));
  const heading = (p) => Math.atan2(p.fx, p.fz) * 180 / Math.PI;
  // Keeps the fingers down, with a move event every 100 ms as a real hand gives, until `enough` says the
  // car has done what the fingers ask.
  const holdUntil = async (points, what, enough) => {
    return until(page, what, async () => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points });
      await pause(100);
      return enough(await pose());
    });
  };
  const moved = (p) => Math.hypot(p.x - start.x, p.z - start.z);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [pedal] });
  const straight = await holdUntil([pedal], 'the car to drive 8 m', (p) => (moved(p) >= 8 ? p : null));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [pedal, steer] });
  const turning = (p) => ((heading(p) - heading(straight) + 540) % 360) - 180;
  const turnedTo = await holdUntil([pedal, steer], 'the car to turn 20 degrees',
    (p) => (Math.abs(turning(p)) >= 20 ? p : null));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [pedal] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const travelled = Math.hypot(straight.x - start.x, straight.z - start.z);
  check(travelled > 5, `the accelerator alone drove the car ${travelled.toFixed(1)} m`);
  // The car faces +z at the start; steering right turns it clockwise seen from above, towards +x.
  const turned = ((heading(turnedTo) - heading(straight) + 540) % 360) - 180;
  check(turned > 5 && turned < 170, `a second finger on SteerRight turned it right by ${turned.toFixed(0)} degrees`);

  // A synthetic gamepad in the browser's standard layout, read by the game each frame as the Gamepad
  // interface gives it: the right trigger drives, the stick steers left, Start pauses and resumes.
  await page.evaluate(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    window.tarmacTestPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      axes: [0, 0, 0, 0], buttons };
    navigator.getGamepads = () => [window.tarmacTestPad];
  });
  const pad = (buttons, axes = {}) => page.evaluate(([b, a]) => {
    const p = window.tarmacTestPad;
    for (const [i, v] of Object.entries(b)) p.buttons[i] = { pressed: v > 0.5, touched: v > 0, value: v };
    for (const [i, v] of Object.entries(a)) p.axes[i] = v;
    p.timestamp += 1;
  }, [buttons, axes]);
  // The game reads the pads once a frame: a change lasts a few of the page's frames, so the game sees it.
  const frames = () => page.evaluate(() => new Promise((r) =>
    requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(r)))));
  const movedFrom = (p0, metres) => async () => {
    const p = await pose();
    return Math.hypot(p.x - p0.x, p.z - p0.z) > metres ? p : null;
  };
  const padFrom = await pose();
  await pad({ 7: 1 });
  const padDriven = await until(page, 'the gamepad to drive the car', movedFrom(padFrom, 3));
  check(true, "the gamepad's right trigger drove the car");
  await pad({}, { 0: -1 });
  const padTo = await until(page, 'the stick to turn the car', async () => {
    const p = await pose();
    return Math.abs(((heading(p) - heading(padDriven) + 540) % 360) - 180) >= 15 ? p : null;
  });
  const padTurn = ((heading(padTo) - heading(padDriven) + 540) % 360) - 180;
  check(padTurn < -5, `the gamepad's stick turned it left by ${(-padTurn).toFixed(0)} degrees`);
  await pad({ 7: 0 }, { 0: 0 });
  from = lines.length;
  await pad({ 9: 1 });
  await waitLine(page, 'log: Btn_Pause', from);
  await pad({ 9: 0 });
  check(true, "the gamepad's Start paused the drive");
  await until(page, 'the pause page', visible('Btn_Resume'));
  await frames();
  from = lines.length;
  await pad({ 9: 1 });
  await waitLine(page, 'log: Btn_Resume', from);
  await pad({ 9: 0 });
  await frames();
  check(true, 'and Start again resumed it');
  await page.evaluate(() => { navigator.getGamepads = () => []; });

  // Pause: the drive's kilometres are saved, and stored in the browser.
  await tap(page, 'Btn_Pause', visible('Btn_Resume'));
  const km = await until(page, 'kilometres saved', async () => {
    const v = await page.evaluate(() => window.tarmacPref('HOME'));
    return typeof v === 'number' && v > 0 ? v : null;
  }, 600);
  check(km > 0.005 && (before === null || km > before), `the drive saved ${km} km at the pause`);
  // The store's sync to the browser's database is asynchronous: the frame that saved asked for it, so once
  // the game has moved on by two frames the sync asked for is running or done.
  const savedAt = (await until(page, 'the game clock', () => clock(page))).frame;
  await until(page, 'the save stored in the browser', () => page.evaluate((f) => {
    const s = Module.tarmacSync;
    return window.tarmacClock().frame >= f + 2 && !s.busy && !s.again;
  }, savedAt), 600);

  // Reload: the stored progress comes back.
  from = lines.length;
  await page.reload();
  await waitLine(page, 'scene: MainMenu', from);
  const kept = await page.evaluate(() => window.tarmacPref('HOME'));
  check(kept === km, `after a reload the kilometres are kept (${kept} km)`);

  // A damaged stored file: the store sets it aside and brings the last good copy back, as on the desktop.
  await page.evaluate(() => new Promise((done) => {
    Module.FS.writeFile('/prefs/prefs.txt', 'HOME f 123456\nnot a preference file\n');
    Module.FS.syncfs(false, done);
  }));
  from = lines.length;
  await page.reload();
  await waitLine(page, 'scene: MainMenu', from);
  check(lineAfter('is damaged', from) !== undefined, 'the damaged file is reported in the console');
  const restored = await page.evaluate(() => window.tarmacPref('HOME'));
  check(restored === km, `and the last good copy is loaded (${restored} km)`);
  check(lineAfter(`log: `, 0) !== undefined, 'the page writes log lines to the console');
  // Held upright, the page asks to turn the phone.
  const turnShown = () => page.evaluate(() => getComputedStyle(document.querySelector('.turn')).display !== 'none');
  check(!(await turnShown()), 'in landscape nothing covers the game');
  await page.setViewportSize({ width: viewport.height, height: viewport.width });
  check(await turnShown(), 'in portrait the page asks to turn the phone');
  const errors = lines.filter((l) => l.startsWith('pageerror'));
  // The browser reports a refused draw or blit (a multisampled resolve, say) on the console.
  const glErrors = lines.filter((l) => /GL_INVALID|GL ERROR/.test(l));
  check(glErrors.length === 0, `WebGL refused nothing${glErrors.length ? ': ' + glErrors.slice(0, 3).join('; ') : ''}`);
  check(errors.length === 0, `no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  exitCode = failures === 0 ? 0 : 1;
} catch (e) {
  log(`FAIL ${e.message}`);
  log('last console lines:\n  ' + lines.slice(-20).join('\n  '));
} finally {
  await browser.close();
}
if (process.env.TARMAC_WEB_TEST_MARKS) {
  const fs = await import('node:fs');
  fs.writeFileSync(process.env.TARMAC_WEB_TEST_MARKS, JSON.stringify(marks) + '\n');
}
log(exitCode === 0 ? 'passed' : 'failed');
process.exit(exitCode);
