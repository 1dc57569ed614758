// Who may use a served panel, in headless Chromium, against a server started
// with keys:
//   node tests/browser/access.mjs WORKBENCH_LINK DISPLAY_LINK VIEW_LINK SCREENSHOT_DIR
// A display opened from its link shows the panel and keeps no key in its
// address; a view takes no press; a page of another origin can neither change
// the panel nor open its push; a key replaced from the workbench's "Share a
// display" closes the display that held it, which says its link has expired,
// as does one whose line was down meanwhile once it is back; a workbench that
// replaces its own key goes on at its own address.
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { openBrowser, CHROMIUM } from './harness.mjs';

const [workbenchLink, displayLink, viewLink, shots] = process.argv.slice(2);
if (!workbenchLink || !displayLink || !viewLink || !shots) {
  console.error('usage: node access.mjs WORKBENCH_LINK DISPLAY_LINK VIEW_LINK SCREENSHOT_DIR');
  process.exit(2);
}
const { page, check, api, waitFor, finish } = await openBrowser(shots);
const server = new URL(workbenchLink).origin;

// A tablet of its own: a browser profile holds one key of a server, its cookie.
const others = await chromium.launch(CHROMIUM);
async function openFromLink(link) {
  const opened = await (await others.newContext()).newPage();
  await opened.goto(link);
  await opened.waitForURL((address) => !address.searchParams.has('key'));
  await waitFor('the page to start', () => opened.evaluate(() => window.display?.ready === true).catch(() => false));
  return opened;
}
const variable = async (id) => (await api('/api/variables')).variables.find((v) => v.id === id).value;

await page.goto(workbenchLink);
await page.waitForURL((address) => !address.searchParams.has('key'));
await waitFor('the workbench to start', () => page.evaluate(() => window.workbench?.ready === true).catch(() => false));

let display = null;
await check('a display opened from its link shows the panel, and its address keeps no key', async () => {
  display = await openFromLink(displayLink);
  assert.equal(new URL(display.url()).searchParams.has('key'), false);
  await waitFor('a picture', () => display.evaluate(() => window.display.view.paint > 0));
  await display.screenshot({ path: join(shots, 'display-from-link.png') });
});

await check('a view takes no press, and the server refuses one all the same', async () => {
  const view = await openFromLink(viewLink);
  assert.equal(await view.evaluate(() => document.getElementById('panel').classList.contains('view-only')), true);
  const status = await view.evaluate(async () => (await fetch('api/mouse', {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ action: 'press', x: 110, y: 40 }),
  })).status);
  assert.equal(status, 403);
  await view.close();
});

await check('a page of another origin can neither change the panel nor open its push', async () => {
  const before = await variable(214);
  // Another origin: this machine's other name, on a port of its own.
  const site = createServer((_, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end('<!doctype html><title>another site</title>');
  });
  await new Promise((resolve) => site.listen(0, '127.0.0.1', resolve));
  const elsewhere = await page.context().newPage();
  try {
    await elsewhere.goto(`http://localhost:${site.address().port}/`);
    const tried = await elsewhere.evaluate(async (target) => {
      // What a form or script of another site can send without asking first.
      await fetch(`${target}/api/variables`, { method: 'POST', mode: 'no-cors', body: '{"id": 214, "value": 4242}' })
        .catch(() => {});
      const opened = await new Promise((resolve) => {
        const socket = new WebSocket(`${target.replace('http', 'ws')}/api/push`);
        socket.onopen = () => resolve(true);
        socket.onerror = () => resolve(false);
        setTimeout(() => resolve(false), 3000);
      });
      return { opened };
    }, server);
    assert.equal(tried.opened, false);
    assert.equal(await variable(214), before);
  } finally {
    await elsewhere.close();
    site.close();
  }
});

await check("a display's key replaced from the workbench closes it, and it says its link has expired", async () => {
  await page.locator('#share summary').click();
  const item = page.locator('#share-links li', { hasText: 'display (' });
  await item.locator('button').click();
  await waitFor('the display to say its link expired', async () =>
    (await display.locator('#source-mark').getAttribute('class')) === 'expired');
  assert.match(await display.locator('#source-mark').textContent(), /link expired/);
  await display.screenshot({ path: join(shots, 'display-link-expired.png') });
});

await check("a display whose line was down as its key was replaced says its link has expired once it is back", async () => {
  const { links } = await api('/api/share');
  const away = await openFromLink(links.find((l) => l.role === 'display').link);
  await waitFor('its push', () => away.evaluate(() => window.display.push.connected));
  // Its line down, as a tablet's is while it sleeps.
  await away.evaluate(() => new Promise((resolve) => {
    const { push } = window.display;
    push.running = false;
    push.socket.addEventListener('close', resolve);
    push.socket.close();
  }));
  await page.evaluate(() => fetch('api/share/rotate', {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ role: 'display' }),
  }));
  await away.evaluate(() => window.display.push.start());
  await waitFor('the display to say its link expired', async () =>
    (await away.locator('#source-mark').getAttribute('class')) === 'expired');
});

await check('a workbench that replaces its own key goes on where it was opened, with the new key', async () => {
  // This machine's other name: the links name the address the server is bound to.
  const opened = new URL(workbenchLink);
  opened.hostname = 'localhost';
  const workbench = await (await others.newContext()).newPage();
  await workbench.goto(opened.href);
  await waitFor('the workbench to start', () => workbench.evaluate(() => window.workbench?.ready === true).catch(() => false));
  // The first workbench holds the old key from here on: it asks nothing more.
  await page.goto('about:blank');
  await workbench.locator('#share summary').click();
  const landed = workbench.waitForURL((address) => address.searchParams.has('key'));
  await workbench.locator('#share-links li', { hasText: 'workbench (' }).locator('button').click();
  await landed;
  await workbench.waitForURL((address) => !address.searchParams.has('key'));
  await waitFor('the workbench to start again', () =>
    workbench.evaluate(() => window.workbench?.ready === true).catch(() => false));
  assert.equal(new URL(workbench.url()).origin, opened.origin);
  assert.equal(await workbench.evaluate(async () => (await fetch('api/variables')).status), 200);
});

await others.close();
await finish();
