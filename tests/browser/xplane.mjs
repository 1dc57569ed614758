// A display fed live by X-Plane's UDP interface, in headless Chromium. This
// script stands in for X-Plane itself, written from X-Plane's packet layouts
// (every number little-endian): it takes subscriptions,
//   "RREF\0", int32 frequency (0 stops it), int32 index, the dataref's path in 400 bytes,
// and answers each at the frequency it asks (at most once a frame) with
// "RREF," and {int32 index, float32 value} pairs, to the address it came from;
// it takes writes, "DREF\0", float32 value, the path in 500 bytes, and the
// commands a click runs, "CMND\0" and the command's path.
// It serves the default panel fed by it, through a copy of the mapping file
// without the spoilers, as a setup whose aircraft has none:
//   node tests/browser/xplane.mjs GAUGEHOST SCREENSHOT_DIR
import { createSocket } from 'node:dgram';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { openBrowser, pagePoint, onGauge } from './harness.mjs';

const [gaugehost, shots] = process.argv.slice(2);
if (!gaugehost || !shots) {
  console.error('usage: node xplane.mjs GAUGEHOST SCREENSHOT_DIR');
  process.exit(2);
}

// The mapping file without the speedbrakes: neither read nor written.
const SPEEDBRAKE = 'sim/cockpit2/controls/speedbrake_ratio';
const scratch = mkdtempSync(join(tmpdir(), 'xplane-mapping-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
const mapping = JSON.parse(readFileSync('feeds/xplane/gaugehost.json', 'utf8'));
mapping.variables = mapping.variables.filter((v) => v.dataref !== SPEEDBRAKE);
mapping.key_events = mapping.key_events.filter((e) => e.write !== SPEEDBRAKE);
const mappingFile = join(scratch, 'no-speedbrakes.json');
writeFileSync(mappingFile, JSON.stringify(mapping, null, 2));

// What this X-Plane reads: a twin in a right turn. Any other dataref reads 0.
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
// X-Plane's frames: a subscription is answered at most once in each.
const FRAME_MS = 10;
const text = (packet, from) => packet.toString('latin1', from).replace(/\0.*$/s, '');
const xplane = createSocket('udp4');
// By sender and index, as each sender numbers its own: { index, path, to, every (ms), next (ms) }.
const subscriptions = new Map();
const commands = [];
xplane.on('message', (packet, from) => {
  const header = packet.toString('latin1', 0, 5);
  if (header === 'RREF\0' && packet.length === 413) {
    const frequency = packet.readInt32LE(5);
    const index = packet.readInt32LE(9);
    const key = `${from.address}:${from.port} ${index}`;
    if (frequency <= 0) subscriptions.delete(key);
    else subscriptions.set(key, { index, path: text(packet, 13), to: from, every: 1000 / frequency, next: performance.now() });
  } else if (header === 'DREF\0' && packet.length === 509) {
    datarefs[text(packet, 9)] = packet.readFloatLE(5);
  } else if (header === 'CMND\0') {
    commands.push(text(packet, 5));
  }
});
await new Promise((resolve) => xplane.bind(0, '127.0.0.1', resolve));
// Each frame, the subscriptions due, in one reply to each sender.
const frames = setInterval(() => {
  const now = performance.now();
  const replies = new Map();
  for (const s of subscriptions.values()) {
    if (now < s.next) continue;
    s.next = Math.max(s.next + s.every, now);
    const to = `${s.to.address}:${s.to.port}`;
    if (!replies.has(to)) replies.set(to, { to: s.to, pairs: [] });
    replies.get(to).pairs.push([s.index, datarefs[s.path] ?? 0]);
  }
  for (const { to, pairs } of replies.values()) {
    const reply = Buffer.alloc(5 + 8 * pairs.length);
    reply.write('RREF,', 0, 'latin1');
    pairs.forEach(([index, value], i) => {
      reply.writeInt32LE(index, 5 + 8 * i);
      reply.writeFloatLE(value, 9 + 8 * i);
    });
    xplane.send(reply, to.port, to.address);
  }
}, FRAME_MS);

const server = spawn(gaugehost, ['serve', 'panels/default.json', '--port', '0', '--feed',
  `xplane:127.0.0.1:${xplane.address().port}`, '--mapping', mappingFile], { stdio: ['ignore', 'pipe', 'inherit'] });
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
clearInterval(frames);
server.kill('SIGTERM');
await new Promise((resolve) => server.on('exit', resolve));
xplane.close();
await finish();
