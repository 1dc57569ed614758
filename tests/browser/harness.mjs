// What every browser check needs: Debian's Chromium, headless, with a profile of
// its own; named checks that screenshot a failure; the page's API; waiting for a
// condition; a summary whose exit status says whether all passed; where a
// panel point or a gauge's point lies on a page; and a page's canvas held
// against a picture. Every answer of 400 or more is a problem, but those a
// check expects (expectAnswer).
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// A panel point as a point of the page, whatever size its picture is drawn at.
export async function pagePoint(page, x, y) {
  const box = await page.locator('#panel').boundingBox();
  const size = await page.evaluate(() => {
    const canvas = document.getElementById('panel');
    return (window.display ?? window.workbench)?.view?.panelSize ?? [canvas.width, canvas.height];
  });
  return { x: box.x + (x + 0.5) * box.width / size[0], y: box.y + (y + 0.5) * box.height / size[1] };
}
// The panel point over a gauge point, from the gauge's box and its own size.
export function onGauge(gauge, gx, gy) {
  const [x, y, w, h] = gauge.box;
  return [x + Math.floor((gx + 0.5) * w / gauge.own_size[0]), y + Math.floor((gy + 0.5) * h / gauge.own_size[1])];
}

// The page's canvas against a picture the page fetches, by default the
// server's own: their sizes, whether they agree, and how many pixels differ in
// colour (null for pictures of other sizes); with the paint the page held as
// its canvas was read.
export const canvasAgainstPicture = (page, source = '/api/picture.png') => page.evaluate(async (source) => {
  const paint = (window.display ?? window.workbench)?.view?.paint;
  const canvas = document.getElementById('panel');
  const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  // As an image rather than a fetch: the pages' policy lets them fetch from their server alone, a data: URL not.
  const image = new Image();
  image.src = source.startsWith('data:') ? source : `${source}${source.includes('?') ? '&' : '?'}fresh=${Date.now()}`;
  await image.decode();
  const picture = await createImageBitmap(image);
  const size = [canvas.width, canvas.height];
  const wanted = [picture.width, picture.height];
  if (size[0] !== wanted[0] || size[1] !== wanted[1]) return { paint, size, wanted, sameSize: false, differing: null };
  const check = new OffscreenCanvas(picture.width, picture.height).getContext('2d');
  check.drawImage(picture, 0, 0);
  const drawn = check.getImageData(0, 0, picture.width, picture.height).data;
  let differing = 0;
  for (let i = 0; i < drawn.length; i += 4)
    if (shown[i] !== drawn[i] || shown[i + 1] !== drawn[i + 1] || shown[i + 2] !== drawn[i + 2]) ++differing;
  return { paint, size, wanted, sameSize: true, differing };
}, source);

// The paint the page holds now.
export const heldPaint = (page) => page.evaluate(() => (window.display ?? window.workbench)?.view?.paint);

// Debian's Chromium, headless, as every check launches it (no browser is downloaded).
export const CHROMIUM = {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
};

// Adds a page's problems to `problems`, each after `name` when given: its
// errors, its console's errors and every answer of 400 or more, but those
// isExpected(status, url) allows.
export function watchPage(page, problems, { name = '', isExpected = () => false } = {}) {
  const problem = (text) => problems.push(name ? `${name}: ${text}` : text);
  page.on('pageerror', (error) => problem(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() !== 'error') return;
    const status = /status of (\d+)/.exec(message.text())?.[1];
    if (!isExpected(status, message.location().url)) problem(`console: ${message.text()}`);
  });
  page.on('response', (response) => {
    if (response.status() >= 400 && !isExpected(response.status(), response.url()))
      problem(`${response.status()} for ${response.url()}`);
  });
}

export async function openBrowser(shots) {
  mkdirSync(shots, { recursive: true });
  const profile = mkdtempSync(join(tmpdir(), 'workbench-chromium-'));
  const context = await chromium.launchPersistentContext(profile, { ...CHROMIUM, viewport: { width: 1700, height: 1100 } });
  const page = context.pages()[0] ?? await context.newPage();
  const problems = [];
  // Answers a check asks for, as "STATUS PATH"; the browser says each on its console too.
  const expected = new Set();
  const isExpected = (status, url) => url && expected.has(`${status} ${new URL(url).pathname}`);
  const expectAnswer = (status, path) => expected.add(`${status} ${path}`);
  watchPage(page, problems, { isExpected });

  const results = [];
  async function check(name, body) {
    const started = Date.now();
    try {
      await body();
      results.push(`ok   ${name} (${Date.now() - started} ms)`);
    } catch (error) {
      results.push(`FAIL ${name}: ${error.message}`);
      await page.screenshot({ path: join(shots, `failed-${name.replace(/\W+/g, '-')}.png`) }).catch(() => {});
    }
  }

  const api = (path) => page.evaluate(async (p) => (await fetch(p)).json(), path);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  async function waitFor(what, predicate, timeout = 10000) {
    const until = Date.now() + timeout;
    for (;;) {
      const value = await predicate();
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
      await sleep(100);
    }
  }

  async function finish() {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
    for (const line of results) console.log(line);
    for (const problem of problems) console.log(`page: ${problem}`);
    const failed = results.filter((line) => line.startsWith('FAIL')).length + problems.length;
    console.log(failed === 0 ? 'all browser checks passed' : `${failed} browser problems`);
    process.exit(failed === 0 ? 0 : 1);
  }

  return { page, check, api, sleep, waitFor, finish, expectAnswer };
}
