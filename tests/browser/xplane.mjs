// A display fed live by X-Plane's UDP interface, in headless Chromium. This
// script stands in for X-Plane itself, written from X-Plane's packet layouts
// (every number little-endian): it takes the host's subscriptions,
//   "RREF\0", int32 frequency, int32 index, the dataref's path in 400 bytes,
// answers them 20 times a second, whatever frequency they ask, with "RREF," and
// {int32 index, float32 value} pairs, and takes the commands a click runs,
// "CMND\0" and the command's path.
// It serves the default panel fed by it:
//   node tests/browser/xplane.mjs GAUGEHOST SCREENSHOT_DIR
import { createSocket } from 'node:dgram';
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { openBrowser, pagePoint, onGauge } from './harness.mjs';

const [gaugehost, shots] = process.argv.slice(2);
if (!gaugehost || !shots) {
  console.error('usage: node xplane.mjs GAUGEHOST SCREENSHOT_DIR');
  process.exit(2);
}

// What this X-Plane reads: a twin in a right turn, with no speedbrakes to report.
const datarefs = {
  'sim/cockpit2/gauges/indicators/pitch_vacuum_deg_pilot': 4,
  'sim/cockpit2/gauges/indicators/roll_vacuum_deg_pilot': 20,
  'sim/cockpit2/gauges/indicators/altitude_ft_pilot': 3000,
  'sim/cockpit2/autopilot/altitude_dial_ft': 4000,
  'sim/cockpit2/engine/indicators/EGT_deg_cel[0]': 600,
  'sim/cockpit2/engine/indicators/EGT_deg_cel[1]': 610,
  'sim/cockpit2/engine/indicators/oil_pressure_psi[0]': 40,
  'sim/cockpit2/engine/indicators/fuel_flow_kg_sec[0]': 0.01,
  'sim/cockpit2/engine/indicators/fuel_flow_kg_sec[1]': 0.01,
};
const xplane = createSocket('udp4');
const subscriptions = new Map();  // index -> { path, frequency, to }
const commands = [];
xplane.on('message', (packet, from) => {
  const header = packet.toString('latin1', 0, 5);
  if (header === 'RREF\0' && packet.length === 413) {
    const frequency = packet.readInt32LE(5);
    const index = packet.readInt32LE(9);
    const path = packet.toString('latin1', 13).replace(/\0.*$/s, '');
    if (frequency === 0) subscriptions.delete(index);
    else subscriptions.set(index, { path, frequency, to: from });
  } else if (header === 'CMND\0') {
    commands.push(packet.toString('latin1', 5).replace(/\0.*$/s, ''));
  }
});
await new Promise((resolve) => xplane.bind(0, '127.0.0.1', resolve));
// Each known dataref answered 20 times a second, all in one reply to the address of the first.
const replying = setInterval(() => {
  const pairs = [...subscriptions].filter(([, s]) => s.path in datarefs);
  if (pairs.length === 0) return;
  const reply = Buffer.alloc(5 + 8 * pairs.length);
  reply.write('RREF,', 0, 'latin1');
  pairs.forEach(([index, s], i) => {
    reply.writeInt32LE(index, 5 + 8 * i);
    reply.writeFloatLE(datarefs[s.path], 9 + 8 * i);
  });
  const { to } = pairs[0][1];
  xplane.send(reply, to.port, to.address);
}, 50);

const server = spawn(gaugehost, ['serve', 'panels/default.json', '--port', '0', '--feed',
  `xplane:127.0.0.1:${xplane.address().port}`], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve, reject) => {
  let said = '';
  server.stdout.on('data', (chunk) => {
    said += chunk;
    const found = said.match(/at (http:\/\/\S+)/);
    if (found) resolve(found[1]);
  });
  server.on('exit', (code) => reject(new Error(`the server ended (${code}) before it gave its address`)));
});
console.log(`browser-tests: a display at ${url}display, fed by X-Plane on port ${xplane.address().port}`);

const { page, check, api, waitFor, finish } = await openBrowser(shots);
const variable = async (name) => (await api(`${url}api/variables`)).variables.find((v) => v.name === name);

await check('a display fed by X-Plane says live and shows its values', async () => {
  await page.goto(`${url}display`);
  await waitFor('the display to start', () => page.evaluate(() => window.display?.ready === true));
  await waitFor('the live mark', async () => (await page.locator('#source-mark').getAttribute('class')) === 'live');
  await waitFor('the bank X-Plane sends', async () => (await variable('bank')).value === 20);
  const bank = await variable('bank');
  assert.equal(bank.source, 'fed');
  assert.equal((await variable('left_spoiler')).source, 'unfed');
  await page.screenshot({ path: join(shots, 'display-xplane.png') });
});

await check("the spoiler indicator, which this X-Plane does not feed, is dimmed", async () => {
  await waitFor('a dimmed gauge', async () => (await page.locator('.unfed').count()) === 1);
});

await check('a click on the altitude selector runs X-Plane\'s command', async () => {
  const panel = await api(`${url}api/panel`);
  const selector = panel.gauges.find((g) => g.module === 'PEX3.AltSelector.gau');
  const at = await pagePoint(page, ...onGauge(selector, 70, 27));
  await page.mouse.click(at.x, at.y);
  await waitFor('the command', () => commands.includes('sim/autopilot/altitude_up'));
});

// The display left before the server goes, so it does not try to reconnect.
await page.goto('about:blank');
clearInterval(replying);
server.kill('SIGTERM');
await new Promise((resolve) => server.on('exit', resolve));
xplane.close();
await finish();
