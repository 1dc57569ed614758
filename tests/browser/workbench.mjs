// The workbench page in headless Chromium, against a running server:
//   node tests/browser/workbench.mjs URL SCREENSHOT_DIR
// Loads the page and checks what a panel designer does with it: the panel shown
// as the server draws it, a click, a hold, a failure and the recorded flight.
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { openBrowser, pagePoint, onGauge, canvasAgainstPicture, heldPaint } from './harness.mjs';

const [url, shots] = process.argv.slice(2);
if (!url || !shots) {
  console.error('usage: node workbench.mjs URL SCREENSHOT_DIR');
  process.exit(2);
}
const { page, check, api, sleep, waitFor, finish } = await openBrowser(shots);

// The canvas pixels of a gauge's box, as one text to compare.
const gaugePixels = (gauge) => page.evaluate(([x, y, w, h]) => {
  const data = document.getElementById('panel').getContext('2d').getImageData(x, y, w, h).data;
  let sum = 0;
  for (let i = 0; i < data.length; ++i) sum = (sum * 31 + data[i]) % 1000000007;
  return sum;
}, gauge.box);
const variable = async (id) => (await api('/api/variables')).variables.find((v) => v.id === id).value;

let panel;
await check('the page loads and shows the panel', async () => {
  await page.goto(url);
  await waitFor('the page to start', () => page.evaluate(() => window.workbench?.ready === true));
  panel = await api('/api/panel');
  await waitFor('the first paint', () => page.evaluate(() => window.workbench.view.paint > 0));
  const size = await page.evaluate(() => [document.getElementById('panel').width, document.getElementById('panel').height]);
  assert.deepEqual(size, panel.size);
  assert.ok(await page.locator('#panel').isVisible());
  await page.screenshot({ path: join(shots, 'page.png') });
});

await check("the panel's pixels are the server's picture", async () => {
  // Once the panel is still, the canvas must hold exactly the server's picture.
  const outcome = await waitFor('a still panel matching the server', async () => {
    const compared = await canvasAgainstPicture(page);
    const still = (await api(`/api/changes?since=${compared.paint}`)).boxes.length === 0;
    return still && (await heldPaint(page)) === compared.paint ? compared : false;
  }, 20000);
  assert.ok(outcome.sameSize, 'the canvas has the picture size');
  assert.equal(outcome.differing, 0, `${outcome.differing} pixels differ`);
});

await check('a click on the right half of the spoiler indicator steps the spoilers up', async () => {
  const spoilers = panel.gauges.find((g) => g.module === 'vq4.spoilers.gau');
  const before = await gaugePixels(spoilers);
  const spoilerBefore = await variable(325);
  const [x, y] = onGauge(spoilers, 65, 43);
  const at = await pagePoint(page, x, y);
  await page.mouse.click(at.x, at.y);
  await waitFor('the key event in the log', () => page.locator('#log li', { hasText: 'host_send_event' }).count());
  await waitFor('the spoilers to move', async () => (await variable(325)) > spoilerBefore);
  await waitFor('the needle to move', async () => (await gaugePixels(spoilers)) !== before);
  await page.screenshot({ path: join(shots, 'spoilers-clicked.png') });
});

await check("holding the altitude selector's right area raises the readout by more than one step", async () => {
  const selector = panel.gauges.find((g) => g.module === 'PEX3.AltSelector.gau');
  const before = await variable(109);
  const [x, y] = onGauge(selector, 70, 27);
  const at = await pagePoint(page, x, y);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await sleep(1500);
  await page.mouse.up();
  await waitFor('the release', () => page.locator('#last-click', { hasText: 'repeats' }).count());
  const after = await variable(109);
  assert.ok(after - before > 100, `the selected altitude went from ${before} to ${after}`);
  const readout = await waitFor('the readout', async () => {
    const records = await api(`/api/gauges/${selector.index}/records`);
    const text = records.state.find((s) => s.kind === 'string')?.text ?? '';
    return Number(text.replace(/\D/g, '')) === after ? text : false;
  });
  assert.ok(Number(readout.replace(/\D/g, '')) - before > 100);
  await page.screenshot({ path: join(shots, 'altitude-held.png') });
});

await check('failing system 2 returns the exhaust temperature needles to rest', async () => {
  const egt = panel.gauges.find((g) => g.module === 'OWK_QL6.egt.3.gau');
  const input = page.locator('#variable-214');
  await input.fill('21000');
  await input.press('Enter');
  await waitFor('the temperature to be set', async () => (await variable(214)) === 21000);
  await sleep(1500);
  const hot = await gaugePixels(egt);
  await page.locator('#fail-2').check();
  await waitFor('the elements to respond', () => page.locator('#failures .shown-failed', { hasText: 'rest' }).count());
  await waitFor('the needles to return', async () => (await gaugePixels(egt)) !== hot);
  await page.screenshot({ path: join(shots, 'system-2-failed.png') });
  await page.locator('#fail-2').uncheck();
});

await check('the sample flight plays', async () => {
  const epr = panel.gauges.find((g) => g.module === 'EPR.gau');
  const before = await gaugePixels(epr);
  await page.locator('#flight-play').click();
  await waitFor('the flight to advance', () => page.locator('#flight-clock', { hasText: 'playing' }).count());
  await sleep(2000);
  const flight = await api('/api/flight');
  assert.ok(flight.playing && flight.time > 1, `the flight is at ${flight.time} s`);
  await waitFor("the recording's pressure ratio in its control", async () =>
    Number(await page.locator('#variable-208').inputValue()) > 1000);
  await waitFor('the pressure ratio needle to move', async () => (await gaugePixels(epr)) !== before);
  await page.screenshot({ path: join(shots, 'flight.png') });
  await page.locator('#flight-pause').click();
  await waitFor('the flight to pause', async () => !(await api('/api/flight')).playing);
});

await finish();
