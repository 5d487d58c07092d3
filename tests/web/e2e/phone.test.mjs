// The browser build on a phone: Debian's Chromium, headless, with a 390×844 touch screen at three
// device pixels per CSS pixel. Loads the page (the game's own scene), waits for the first frame,
// taps "TAP TO START", swipes left and right and checks through window.crowdrun.state() that the
// run started and the crowd followed the finger, checks the screenshots are not blank, lets the
// run end (the game saves its result then), reloads and checks the saved progress came back, and
// fails on any console error. Screenshots and a figures file go to CROWDRUN_WEB_OUT.
//
//   CROWDRUN_WEB_DIR   the built page (default build/web/apps/crowdrun)
//   CROWDRUN_WEB_OUT   where screenshots and figures.json go (default build/web/e2e)
//   CROWDRUN_CHROMIUM  the browser (default: chromium found on PATH)
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { PHONE, openPhone, repo } from './harness.mjs';

const pageDir = path.resolve(process.env.CROWDRUN_WEB_DIR || path.join(repo, 'build/web/apps/crowdrun'));
const outDir = path.resolve(process.env.CROWDRUN_WEB_OUT || path.join(repo, 'build/web/e2e'));

let phone, page, cdp, consoleErrors, baseUrl;
let runStart;  // the state when the first run started
const figures = {};

before(async () => {
  mkdirSync(outDir, { recursive: true });
  phone = await openPhone(pageDir);
  ({ page, consoleErrors, baseUrl } = phone);
  cdp = await phone.context.newCDPSession(page);
});

after(async () => {
  writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log('crowdrun web figures: ' + JSON.stringify(figures));
  await phone?.close();
});

const state = () => page.evaluate(() => window.crowdrun && window.crowdrun.state());

async function waitFor(predicate, what, timeout = 60000) {
  const start = Date.now();
  for (;;) {
    const s = await state();
    if (s && predicate(s)) return s;
    if (Date.now() - start > timeout) assert.fail(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
    await page.waitForTimeout(50);
  }
}

// Waits until `n` more frames have been drawn.
async function frames(n) {
  const from = (await state()).frames;
  return waitFor((s) => s.frames >= from + n, `${n} frames`);
}

// Real touch events through the browser's input pipeline (CSS pixels).
const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });

async function drag(from, to, steps = 12) {
  await touch('touchStart', [{ x: from.x, y: from.y }]);
  await frames(2);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await touch('touchMove', [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }]);
    await page.waitForTimeout(16);
  }
  await frames(3);
}

async function release() {
  await touch('touchEnd', []);
  await frames(2);
}

// Colour statistics of a PNG, computed by the browser's own decoder.
function pixelStats(png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const data = g.getImageData(0, 0, img.width, img.height).data;
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4 * 7) {
      const key = ((data[i] >> 4) << 8) | ((data[i + 1] >> 4) << 4) | (data[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const samples = Math.ceil(data.length / 28);
    return { width: img.width, height: img.height, colours: counts.size, dominant: Math.max(...counts.values()) / samples };
  }, png.toString('base64'));
}

async function screenshot(name) {
  const png = await page.screenshot({ path: path.join(outDir, name) });
  const stats = await pixelStats(png);
  assert.equal(stats.width, PHONE.width * 3, `${name}: a phone-sized picture at three pixels per point`);
  assert.ok(stats.colours >= 40 && stats.dominant < 0.8, `${name} looks blank: ${JSON.stringify(stats)}`);
  return stats;
}

test('the page loads and draws its first frame', async () => {
  await page.goto(baseUrl, { waitUntil: 'load' });
  const s = await waitFor((st) => st.frames >= 1, 'the first frame', 120000);
  figures.firstFrameMs = Math.round(await page.evaluate(() => window.crowdrun.firstFrameMs));
  assert.ok(figures.firstFrameMs > 0, 'the page recorded when the first frame was drawn');
  assert.ok(s.scene.length > 0, 'a scene is running');
  assert.deepEqual(s.screen, [PHONE.width * 3, PHONE.height * 3], 'the game draws at the device pixel ratio');
  assert.deepEqual(s.safeArea, [0, 0, PHONE.width * 3, PHONE.height * 3], 'no insets on this screen');
  const layout = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, scrollable: document.scrollingElement.scrollHeight > innerHeight };
  });
  assert.deepEqual(layout, { width: PHONE.width * 3, height: PHONE.height * 3, scrollable: false });
});

test('a tap starts the run and the crowd follows the finger', async () => {
  await frames(5);
  const ready = await state();
  assert.equal(ready.scene, 'Game', 'the page plays the game');
  assert.equal(ready.running, false, 'the run waits for the tap');
  assert.ok(ready.stage >= 1, `a stage is loaded: ${ready.stage}`);
  await screenshot('phone-tap-to-start.png');
  // "TAP TO START" covers the screen; the upgrade rows sit at its bottom, so tap the middle.
  await page.touchscreen.tap(PHONE.width / 2, PHONE.height * 0.5);
  const started = await waitFor((s) => s.running, 'the run to start');
  runStart = started;
  figures.runStartedAt = Date.now();
  const moving = await waitFor((s) => s.distance > started.distance + 1, 'the road to move');
  assert.ok(moving.count > 0, 'the crowd has runners');
  const x0 = moving.crowdX;

  await drag({ x: 195, y: 620 }, { x: 75, y: 620 });
  const left = await state();
  await screenshot('phone-swipe-left.png');
  await release();
  assert.ok(left.crowdX < x0 - 0.5, `the crowd went left with the finger: ${x0} -> ${left.crowdX}`);

  await drag({ x: 120, y: 620 }, { x: 330, y: 620 });
  const right = await state();
  await screenshot('phone-swipe-right.png');
  await release();
  assert.ok(right.crowdX > left.crowdX + 1, `the crowd went right with the finger: ${left.crowdX} -> ${right.crowdX}`);
  figures.count = right.count;
});

test('the run ends, its result is saved and survives a reload', async () => {
  // The game saves when a run ends, at the finish line or when the crowd is gone (the coins it
  // earned, the next runner's progress; the stage once the player moves on): play on until then.
  const before = await waitFor((s) => !s.running && s.saves > runStart.saves, 'the run to end and save', 150000);
  figures.runSeconds = Math.round((Date.now() - figures.runStartedAt) / 1000);
  delete figures.runStartedAt;
  assert.ok(before.saved, "the last save reached the browser's storage");
  assert.notDeepEqual(before.progress, runStart.progress, 'the run changed the saved progress');
  assert.ok('coin' in before.progress || 'stage' in before.progress, JSON.stringify(before.progress));
  await screenshot('phone-run-over.png');
  await page.reload({ waitUntil: 'load' });
  const after = await waitFor((s) => s.frames >= 1, 'the first frame after the reload', 120000);
  assert.deepEqual(after.progress, before.progress, 'the saved progress came back');
  assert.equal(after.stage, before.stage);
});

test('a notch and a home bar shrink the safe area', async () => {
  await page.goto(baseUrl + '?notch', { waitUntil: 'load' });
  const s = await waitFor((st) => st.frames >= 3, 'the notched page to draw', 120000);
  const [x, y, w, h] = s.safeArea;
  assert.ok(x >= 0 && y > 0 && w === s.screen[0] && y + h < s.screen[1] && h < s.screen[1] * 0.95, JSON.stringify(s.safeArea));
  await screenshot('phone-notch.png');
});

test('frame time with 1,000 runners', async () => {
  await page.goto(baseUrl + '?units=1000', { waitUntil: 'load' });
  await waitFor((s) => s.frames >= 5, 'the first frames of the big crowd', 120000);
  assert.equal((await state()).count, 1000);
  await page.touchscreen.tap(PHONE.width / 2, PHONE.height * 0.5);
  await waitFor((s) => s.running, 'the big run to start');
  await frames(35);  // the state averages the last 30 ticks
  const s = await state();
  assert.ok(s.running && s.count > 500, `the big crowd is running: ${s.count}`);
  figures.units1000 = { frameMs: s.frameMs, drawCalls: s.drawCalls };
  await screenshot('phone-1000.png');
});

test('?demo still opens the demo road', async () => {
  await page.goto(baseUrl + '?demo', { waitUntil: 'load' });
  const s = await waitFor((st) => st.frames >= 3, 'the demo to draw', 120000);
  assert.equal(s.scene, 'Demo');
  assert.ok(s.count > 0 && s.running, JSON.stringify(s));
});

// The page has no ad network: when a run ends the game asks for an interstitial and its ad
// manager reports, at error level as on a phone without fill, that none is ready. That one line
// is expected here; every other console error fails the test.
const kNoAdOnThePage = 'Interstitial ad is not ready yet.';

test('no console errors', () => {
  assert.deepEqual(consoleErrors.filter((line) => line !== kNoAdOnThePage), []);
});
