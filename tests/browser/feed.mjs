// The workbench page fed live, in headless Chromium, against a server started
// with --feed:
//   node tests/browser/feed.mjs URL FEED_PORT SCREENSHOT_DIR
// Stands in for the simulator: streams records in the protocol's field order
// to the feed's port, stops, and streams again, and checks what the page shows
// over the panel each time, and where a click goes while the feed is live.
import { createSocket } from 'node:dgram';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { openBrowser } from './harness.mjs';

const [url, feedPort, shots] = process.argv.slice(2);
if (!url || !feedPort || !shots) {
  console.error('usage: node feed.mjs URL FEED_PORT SCREENSHOT_DIR');
  process.exit(2);
}
const { page, check, api, sleep, waitFor, finish } = await openBrowser(shots);

// One record, in feeds/flightgear/gaugehost.xml's output order, in raw units.
const record = {
  pitch: 5, bank: 20, altitude: 3000, selected_altitude: 4000, exhaust_temperature_1: 14000,
  exhaust_temperature_2: 15000, oil_pressure: 12000, left_fuel_flow: 900, fuel_flow: 1300,
  left_spoiler: 0, right_spoiler: 0,
};
const simulator = createSocket('udp4');
let streaming = null;
function stream(on) {
  clearInterval(streaming);
  streaming = on ? setInterval(() => simulator.send(`${Object.values(record).join(',')}\n`, Number(feedPort), '127.0.0.1'), 33) : null;
}
const variable = async (name) => (await api('/api/variables')).variables.find((v) => v.name === name).value;
const mark = () => page.locator('#feed-mark');
const shown = async (state) => (await mark().isVisible()) && (await mark().getAttribute('class')) === state;

await check('before any record the panel says it waits for the simulator', async () => {
  await page.goto(url);
  await waitFor('the page to start', () => page.evaluate(() => window.workbench?.ready === true));
  await waitFor('the waiting mark', () => shown('waiting'));
  assert.match(await mark().textContent(), /waiting for the simulator/);
});

await check("records drive the variables and the mark says live", async () => {
  stream(true);
  await waitFor('the live mark', () => shown('live'));
  await waitFor('the fed bank', async () => (await variable('bank')) === record.bank);
  assert.equal(await variable('selected_altitude'), record.selected_altitude);
  assert.equal(await variable('oil_pressure'), record.oil_pressure);
  await page.screenshot({ path: join(shots, 'feed-live.png') });
});

await check('a click while live goes to the simulator, not to the host', async () => {
  const panel = await api('/api/panel');
  const spoilers = panel.gauges.find((g) => g.module === 'vq4.spoilers.gau');
  // The right half of the spoiler indicator steps the spoilers up.
  const [x, y, w, h] = spoilers.box;
  const [gx, gy] = [x + (65.5 * w) / spoilers.own_size[0], y + (43.5 * h) / spoilers.own_size[1]];
  const box = await page.locator('#panel').boundingBox();
  const at = { x: box.x + (gx * box.width) / panel.size[0], y: box.y + (gy * box.height) / panel.size[1] };
  const sentBefore = panel.feed.sent;
  await page.mouse.click(at.x, at.y);
  await waitFor('the line to the simulator', async () => (await api('/api/panel')).feed.sent > sentBefore);
  await sleep(300);
  assert.equal(await variable('left_spoiler'), 0, 'the simulator has not reported the spoilers yet');
});

await check('a quiet feed shows lost over the panel and keeps the last values', async () => {
  stream(false);
  await waitFor('the lost mark', () => shown('lost'), 5000);
  assert.match(await mark().textContent(), /feed lost/);
  assert.equal((await api('/api/panel')).feed.state, 'lost');
  assert.equal(await variable('bank'), record.bank);
  await page.screenshot({ path: join(shots, 'feed-lost.png') });
});

await check('a display of the panel says the feed is lost, in its corner', async () => {
  const display = await page.context().newPage();
  try {
    await display.goto(new URL('/display', url).href);
    const corner = display.locator('#source-mark');
    await waitFor('the lost corner', async () => (await corner.isVisible()) && (await corner.getAttribute('class')) === 'lost');
    assert.match(await corner.textContent(), /lost/);
    await display.screenshot({ path: join(shots, 'display-feed-lost.png') });
  } finally {
    await display.close();
  }
});

await check('a record arriving clears the mark', async () => {
  record.bank = -10;
  stream(true);
  await waitFor('the live mark again', () => shown('live'));
  await waitFor('the new bank', async () => (await variable('bank')) === record.bank);
});

await check("each new bank reaches the canvas (time to the canvas printed, not judged)", async () => {
  // Every draw the page makes, on the page's clock, which is this machine's wall clock.
  await page.evaluate(() => {
    const view = window.workbench.view;
    const draw = view.draw.bind(view);
    window.draws = [];
    view.draw = (message, pictures) => {
      draw(message, pictures);
      window.draws.push({ at: performance.timeOrigin + performance.now(), boxes: message.boxes.map((b) => b.box) });
    };
  });
  const panel = await api('/api/panel');
  const [ax, ay, aw, ah] = panel.gauges.find((g) => g.module === 'XJ_tavolern.Adi.gau').box;
  const latencies = [];
  stream(true);
  for (let i = 0; i < 20; ++i) {
    await sleep(250);  // the panel still, the same record streaming
    record.bank = i % 2 === 0 ? 15 : -15;
    const sent = Date.now();
    simulator.send(`${Object.values(record).join(',')}\n`, Number(feedPort), '127.0.0.1');
    const shownAt = await waitFor(`bank ${record.bank} on the canvas`, () => page.evaluate(({ since, box }) => {
      const [x, y, w, h] = box;
      const hit = window.draws.find((d) => d.at >= since &&
        d.boxes.some((b) => b[0] < x + w && x < b[0] + b[2] && b[1] < y + h && y < b[1] + b[3]));
      return hit ? hit.at : false;
    }, { since: sent, box: [ax, ay, aw, ah] }), 5000);
    latencies.push(shownAt - sent);
  }
  latencies.sort((a, b) => a - b);
  const at = (p) => latencies[Math.min(latencies.length - 1, Math.floor(p * latencies.length))].toFixed(1);
  console.log(`record to canvas over ${latencies.length} changes: p50 ${at(0.5)} ms, p99 ${at(0.99)} ms, ` +
    `max ${latencies[latencies.length - 1].toFixed(1)} ms (rounds every ${(1000 / panel.cadence).toFixed(1)} ms)`);
});

stream(false);
simulator.close();
await finish();
