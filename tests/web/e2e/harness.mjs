// Shared by the browser tests: a static server on a free loopback port and Debian's Chromium,
// headless, as a phone (390×844 CSS pixels, touch, mobile, three device pixels per CSS pixel) in a
// new, empty profile. Console errors, page errors and failed requests are collected.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../../../scripts/web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../../..');
export const PHONE = { width: 390, height: 844 };

export function findChromium() {
  if (process.env.CROWDRUN_CHROMIUM) return process.env.CROWDRUN_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no chromium on PATH (install Debian's chromium or set CROWDRUN_CHROMIUM)");
}

export async function openPhone(dir, indexFile = 'index.html') {
  assert.ok(existsSync(path.join(dir, indexFile)), `no built page ${indexFile} in ${dir}`);
  const server = await startServer(dir, 0, '127.0.0.1');
  const baseUrl = `http://127.0.0.1:${server.address().port}/`;
  const userDataDir = mkdtempSync(path.join(os.tmpdir(), 'crowdrun-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(),
    headless: true,
    args: [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync',
      // WebGL2 without a GPU: Chromium's software rasteriser, which it no longer picks by itself.
      '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    ],
    viewport: PHONE,
    screen: PHONE,
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  });
  const page = context.pages()[0] || (await context.newPage());
  const consoleErrors = [];
  page.on('console', (msg) => {
    if (msg.type() === 'error') consoleErrors.push(msg.text());
  });
  page.on('pageerror', (err) => consoleErrors.push(`page error: ${err.message}`));
  page.on('requestfailed', (req) => consoleErrors.push(`request failed: ${req.url()} ${req.failure()?.errorText}`));
  return {
    baseUrl,
    context,
    page,
    consoleErrors,
    async close() {
      await context.close();
      await new Promise((resolve) => server.close(resolve));
      rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}
