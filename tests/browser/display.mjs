// The panel alone (/display), as a tablet or second monitor shows it, in
// headless Chromium, against a server of the default panel with the sample flight:
//   node tests/browser/display.mjs URL SCREENSHOT_DIR REFERENCE_AT_2
// REFERENCE_AT_2 is the panel as `gaugehost panel --scale 2` draws it untouched.
// Checks first that a display at device scale 2 gets the panel drawn at twice
// its size, equal to that reference; then keeps two displays and the workbench
// open at once and checks that each shows the server's picture, that a press
// in one shows in all, that a display whose line drops catches up, that a held
// finger repeats, and what the corner says drives the panel.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { openBrowser, pagePoint, onGauge, canvasAgainstPicture, heldPaint, watchPage } from './harness.mjs';

const [url, shots, referenceAt2] = process.argv.slice(2);
if (!url || !shots || !referenceAt2) {
  console.error('usage: node display.mjs URL SCREENSHOT_DIR REFERENCE_AT_2');
  process.exit(2);
}
const { page: first, check, api, sleep, waitFor, finish } = await openBrowser(shots);
const second = await first.context().newPage();
const workbench = await first.context().newPage();
const displayUrl = new URL('/display', url).href;
// The displays' windows at the panel's own size, so they are sent its own pictures.
const ownSize = (await (await fetch(new URL('/api/panel', url))).json()).size;
for (const page of [first, second]) await page.setViewportSize({ width: ownSize[0], height: ownSize[1] });
const viewport = first.viewportSize();

// The harness watches the first page; the other two are watched here.
const problems = [];
for (const [name, page] of [['the second display', second], ['the workbench', workbench]]) watchPage(page, problems, { name });

// Each page with the name of the object its view hangs from.
const pages = [
  { name: 'display 1', page: first, holder: 'display' },
  { name: 'display 2', page: second, holder: 'display' },
  { name: 'the workbench', page: workbench, holder: 'workbench' },
];

async function post(path, body) {
  const answer = await first.evaluate(async ([p, b]) => {
    const response = await fetch(p, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(b) });
    return { ok: response.ok, body: await response.json() };
  }, [path, body]);
  assert.ok(answer.ok, `POST ${path}: ${JSON.stringify(answer.body)}`);
  return answer.body;
}
const variable = async (id) => (await api('/api/variables')).variables.find((v) => v.id === id).value;

// The canvas pixels of a gauge's box, as one number to compare.
const gaugePixels = (page, gauge) => page.evaluate(([x, y, w, h]) => {
  const data = document.getElementById('panel').getContext('2d').getImageData(x, y, w, h).data;
  let sum = 0;
  for (let i = 0; i < data.length; ++i) sum = (sum * 31 + data[i]) % 1000000007;
  return sum;
}, gauge.box);

// The page's canvas against the server's picture, when the page holds the
// server's latest paint before and after the picture is fetched; null otherwise.
async function comparedWithServer(page) {
  const compared = await canvasAgainstPicture(page);
  const latest = await page.evaluate(async () => (await (await fetch('/api/panel', { cache: 'no-store' })).json()).paint);
  return latest === compared.paint && (await heldPaint(page)) === compared.paint ? compared : null;
}

// Waits until the pages all hold the server's latest paint, the same one, then
// checks that each canvas is the server's picture pixel for pixel.
async function assertServersPicture(among) {
  const outcomes = await waitFor('the pages to hold the server\'s latest paint', async () => {
    const list = [];
    for (const { page } of among) {
      const outcome = await comparedWithServer(page);
      if (!outcome) return false;
      list.push(outcome);
    }
    return list.every((o) => o.paint === list[0].paint) ? list : false;
  }, 20000);
  outcomes.forEach((outcome, i) => {
    assert.ok(outcome.sameSize, `${among[i].name}: the canvas has the picture's size`);
    assert.equal(outcome.differing, 0, `${among[i].name}: ${outcome.differing} pixels differ`);
  });
}

// Where the panel sits in the window.
const placement = (page) => page.evaluate(() => {
  const canvas = document.getElementById('panel');
  const box = canvas.getBoundingClientRect();
  const root = document.documentElement;
  return {
    left: box.left, top: box.top, width: box.width, height: box.height, roomWidth: root.clientWidth, roomHeight: root.clientHeight,
    shape: canvas.width / canvas.height, scrolls: root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight,
    background: getComputedStyle(document.body).backgroundColor,
  };
});
function fitsTheWindow(at) {
  const near = (a, b) => Math.abs(a - b) <= 1;
  return (near(at.width, at.roomWidth) || near(at.height, at.roomHeight)) && at.width <= at.roomWidth + 1 &&
    at.height <= at.roomHeight + 1 && Math.abs(at.width / at.height - at.shape) < 0.01 &&
    near(at.left, (at.roomWidth - at.width) / 2) && near(at.top, (at.roomHeight - at.height) / 2);
}

const mark = (page) => page.locator('#source-mark');
const marked = async (page, state) => (await mark(page).isVisible()) && (await mark(page).getAttribute('class')) === state;

await check('a display at device scale 2 gets the panel drawn at twice its size, as gaugehost panel --scale 2 draws it', async () => {
  const sharp = await first.context().newPage();
  try {
    const devtools = await first.context().newCDPSession(sharp);
    await devtools.send('Emulation.setDeviceMetricsOverride',
      { width: ownSize[0], height: ownSize[1], deviceScaleFactor: 2, mobile: false });
    await sharp.goto(displayUrl);
    await waitFor('the display to start', () => sharp.evaluate(() => window.display?.ready === true));
    const reference = readFileSync(referenceAt2).toString('base64');
    let last = null;
    await waitFor('the canvas to be the reference', async () => {
      last = await canvasAgainstPicture(sharp, `data:image/png;base64,${reference}`);
      return last.differing === 0;
    }, 15000).catch(() => {
      throw new Error(`the display's canvas is not the reference: ${JSON.stringify(last)}`);
    });
    assert.deepEqual(last.size, [ownSize[0] * 2, ownSize[1] * 2]);
    await sharp.screenshot({ path: join(shots, 'display-at-device-scale-2.png') });
  } finally {
    await sharp.close();
  }
});

let panel;
await check('two displays and the workbench, open at once, each show the server\'s picture pixel for pixel', async () => {
  await first.goto(displayUrl);
  await second.goto(displayUrl);
  await workbench.goto(url);
  for (const { name, page, holder } of pages)
    await waitFor(`${name} to start`, () => page.evaluate((h) => window[h]?.ready === true, holder));
  panel = await api('/api/panel');
  for (const { page } of pages.slice(0, 2)) {
    const size = await page.evaluate(() => [document.getElementById('panel').width, document.getElementById('panel').height]);
    assert.deepEqual(size, panel.size);
  }
  await assertServersPicture(pages);
  await first.screenshot({ path: join(shots, 'display.png') });
  await workbench.screenshot({ path: join(shots, 'workbench-beside-displays.png') });
});

await check('the display fills the window with the panel\'s shape, centred on black, and follows a resize', async () => {
  const wide = await placement(first);
  assert.ok(fitsTheWindow(wide), `placed at ${JSON.stringify(wide)}`);
  assert.equal(wide.scrolls, false, 'no scrollbars');
  assert.equal(wide.background, 'rgb(0, 0, 0)');
  await first.setViewportSize({ width: 800, height: 1000 });
  const tall = await waitFor('the panel to fit the upright window', async () => {
    const at = await placement(first);
    return at.roomWidth === 800 && fitsTheWindow(at) ? at : false;
  });
  assert.ok(Math.abs(tall.width - 800) <= 1, `the panel is ${tall.width} wide in an upright window 800 wide`);
  assert.equal(tall.scrolls, false, 'no scrollbars');
  await first.screenshot({ path: join(shots, 'display-upright.png') });
  await first.setViewportSize(viewport);
  await waitFor('the panel to fit the window again', async () => {
    const at = await placement(first);
    return at.roomWidth === viewport.width && fitsTheWindow(at);
  });
});

await check('a click on the spoiler indicator in one display shows in the other display and the workbench', async () => {
  const spoilers = panel.gauges.find((g) => g.module === 'vq4.spoilers.gau');
  await post('/api/variables', { id: 325, value: 0 });
  await waitFor('the spoilers to be retracted', async () => (await variable(325)) === 0);
  await assertServersPicture(pages);
  const beforeSecond = await gaugePixels(second, spoilers);
  const beforeWorkbench = await gaugePixels(workbench, spoilers);
  await first.bringToFront();
  const at = await pagePoint(first, ...onGauge(spoilers, 65, 43));
  await first.mouse.click(at.x, at.y);
  await waitFor('the spoilers to step up', async () => (await variable(325)) > 0);
  await waitFor('the needle to move on display 2', async () => (await gaugePixels(second, spoilers)) !== beforeSecond);
  await waitFor('the needle to move on the workbench', async () => (await gaugePixels(workbench, spoilers)) !== beforeWorkbench);
  await assertServersPicture(pages);
  await second.screenshot({ path: join(shots, 'display-2-after-click.png') });
});

await check('a display whose line drops catches up with what changed meanwhile', async () => {
  const spoilers = panel.gauges.find((g) => g.module === 'vq4.spoilers.gau');
  await waitFor('display 1 to be connected', () => first.evaluate(() => window.display.push.connected));
  const reconnects = await first.evaluate(() => window.display.push.reconnects);
  const before = await gaugePixels(first, spoilers);
  await first.evaluate(() => window.display.push.socket.close());
  await post('/api/variables', { id: 325, value: 16383 });
  await waitFor('display 1 to connect again', () => first.evaluate((n) =>
    window.display.push.connected && window.display.push.reconnects > n, reconnects));
  await waitFor('the extended spoilers on display 1', async () => (await gaugePixels(first, spoilers)) !== before);
  await assertServersPicture(pages);
  await first.screenshot({ path: join(shots, 'display-caught-up.png') });
});

await check('a finger held on the altitude selector of a display raises the selected altitude by more than one step', async () => {
  const selector = panel.gauges.find((g) => g.module === 'PEX3.AltSelector.gau');
  await post('/api/variables', { id: 109, value: 4000 });
  await waitFor('the selected altitude to be set', async () => (await variable(109)) === 4000);
  await second.bringToFront();
  const touch = await second.context().newCDPSession(second);
  await touch.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  const at = await pagePoint(second, ...onGauge(selector, 70, 27));
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
  await waitFor('the press', () => second.evaluate(() => window.display.view.pressed !== null));
  await sleep(1500);
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitFor('the release', () => second.evaluate(() => window.display.view.pressed === null));
  const after = await waitFor('the repeats to stop', async () => {
    const value = await variable(109);
    await sleep(400);
    return (await variable(109)) === value ? value : false;
  });
  assert.ok(after - 4000 > 100, `the selected altitude went from 4000 to ${after}`);
  await touch.detach();
  await assertServersPicture(pages);
  await second.screenshot({ path: join(shots, 'display-held-by-touch.png') });
});

await check('the corner says replaying while the sample flight plays and manual after a pause', async () => {
  await post('/api/flight', { action: 'pause' });
  await waitFor('the manual mark', () => marked(first, 'manual'));
  assert.match(await mark(first).textContent(), /manual/);
  await post('/api/flight', { action: 'play' });
  await waitFor('the replaying mark on display 1', () => marked(first, 'replaying'));
  await waitFor('the replaying mark on display 2', () => marked(second, 'replaying'));
  assert.match(await mark(first).textContent(), /replaying/);
  await first.screenshot({ path: join(shots, 'display-replaying.png') });
  await post('/api/flight', { action: 'pause' });
  await waitFor('the manual mark again', () => marked(first, 'manual'));
  await waitFor('the manual mark again on display 2', () => marked(second, 'manual'));
  assert.match(await mark(first).textContent(), /manual/);
});

await check('the second display and the workbench report no errors', async () => {
  assert.deepEqual(problems, []);
});

await finish();
