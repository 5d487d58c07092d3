// The web save store in Debian's Chromium: what one visit saves comes back on the next, a stored
// copy that was damaged is set aside (and kept) instead of overwritten, and a save the browser's
// storage refuses (quota full) is reported as not saved.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { openPhone, repo } from './harness.mjs';

const checkDir = path.resolve(process.env.CROWDRUN_WEB_CHECKS_DIR || path.join(repo, 'build/web/tests/web'));
const ITEM = 'crowdrun/save/SaveFile.disk';

let phone, page, url;

before(async () => {
  phone = await openPhone(checkDir, 'save_check.html');
  page = phone.page;
  url = phone.baseUrl + 'save_check.html';
});

after(async () => {
  await phone?.close();
});

async function visit(reload) {
  if (reload) await page.reload({ waitUntil: 'load' });
  else await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.saveCheck !== undefined, null, { timeout: 60000 });
  return page.evaluate(() => window.saveCheck);
}

const items = () =>
  page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));

test('what one visit saves comes back on the next', async () => {
  const first = await visit(false);
  assert.deepEqual({ visits: first.visits, saved: first.saved, restored: first.restored }, { visits: 1, saved: true, restored: true });
  assert.ok((await items())[ITEM], 'the save file is in local storage');
  for (const expected of [2, 3]) {
    const again = await visit(true);
    assert.deepEqual({ visits: again.visits, saved: again.saved, restored: again.restored }, { visits: expected, saved: true, restored: true }, again.log);
  }
});

test('a damaged stored copy is kept aside, and the game starts afresh', async () => {
  const damaged = btoa('this is not a database'.repeat(300));
  await page.evaluate(([key, value]) => localStorage.setItem(key, value), [ITEM, damaged]);
  const after = await visit(true);
  assert.equal(after.visits, 1, 'counting starts again from an empty file');
  assert.equal(after.saved, true);
  assert.match(after.log, /unreadable.*moved aside/);
  const stored = await items();
  const aside = Object.keys(stored).filter((k) => k.startsWith(ITEM + '.corrupt-'));
  assert.equal(aside.length, 1, `one damaged copy kept: ${Object.keys(stored)}`);
  assert.equal(stored[aside[0]], damaged, 'the damaged copy is kept byte for byte');
});

test('a save the storage refuses is not reported as saved', async () => {
  const before = await visit(true);
  // Fill the origin's quota so the next, larger write of the save file cannot fit.
  await page.evaluate(() => {
    let chunk = 'x'.repeat(1 << 20);
    for (let i = 0; chunk.length > 0; ++i) {
      try {
        localStorage.setItem('filler-' + i, chunk);
      } catch {
        chunk = chunk.slice(0, chunk.length >> 1);
      }
    }
  });
  const full = await visit(true);
  assert.equal(full.saved, false, 'the save is reported as failed');
  assert.match(full.error, /did not reach lasting storage.*Quota/i);
  assert.equal(full.visits, before.visits + 1);
  // The stored copy still holds the last save that did get through.
  await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('filler-')).forEach((k) => localStorage.removeItem(k)));
  const recovered = await visit(true);
  assert.equal(recovered.visits, before.visits + 1, 'the refused save was not counted as kept');
  assert.equal(recovered.saved, true);
});

test('no console errors', () => {
  assert.deepEqual(phone.consoleErrors, []);
});
