// The panel laid out in the workbench's edit mode, in headless Chromium, against
// a server of a scratch copy of the default panel (PANEL_FILE, saved by the page):
//   node tests/browser/editor.mjs URL PANEL_FILE SCREENSHOT_DIR
// Drags a gauge with the mouse and sees a display of the panel follow, has a
// refused move put back, resizes a gauge by its corner, undoes and redoes,
// nudges with the keys, saves and reads the file, finds the layout after the
// page is loaded again, meets a file changed on disk, saves as a new file,
// removes a gauge and puts it back, sizes and colours the panel, and moves a
// gauge with a finger.
import { readFileSync, writeFileSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import assert from 'node:assert/strict';
import { openBrowser, pagePoint, watchPage } from './harness.mjs';

const [url, panelFile, shots] = process.argv.slice(2);
if (!url || !panelFile || !shots) {
  console.error('usage: node editor.mjs URL PANEL_FILE SCREENSHOT_DIR');
  process.exit(2);
}
const { page, check, api, sleep, waitFor, finish, expectAnswer } = await openBrowser(shots);
const original = JSON.parse(readFileSync(panelFile, 'utf8'));
const readFile = (path = panelFile) => JSON.parse(readFileSync(path, 'utf8'));
const FUEL_FLOW = 'TRAQ_DD_FF_LEFT.gau';
const ADI = 'XJ_tavolern.Adi.gau';
const OIL = 'OWK_JV3.oil_press2.gau';
const SPOILERS = 'vq4.spoilers.gau';

// Presses in edit mode go to the frames: none reaches the gauges.
let mouseRequests = 0;
page.on('request', (request) => { if (new URL(request.url()).pathname === '/api/mouse') ++mouseRequests; });

const gaugeOf = (panel, module) => panel.gauges.find((g) => g.module === module);
const boxOf = async (module) => gaugeOf(await api('/api/panel'), module)?.box;
const waitForBox = (module, box) => waitFor(`${module} at ${JSON.stringify(box)}`, async () =>
  JSON.stringify(await boxOf(module)) === JSON.stringify(box));
const frame = async (module) => page.locator(`#editor-overlay .frame[data-index="${gaugeOf(await api('/api/panel'), module).index}"]`);
// A gauge's frame where the page shows it, once it is shown.
const frameBox = (module, part = null) => waitFor(`the frame of ${module}`, async () => {
  const found = await frame(module);
  return (part ? found.locator(part) : found).boundingBox();
});
const centre = (box) => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
// The page pixels per panel pixel, as the canvas is shown.
const shown = async () => (await page.locator('#panel').boundingBox()).width / (await api('/api/panel')).size[0];
// The page says what it did once the server has done it: its words are waited for.
const waitForText = (selector, pattern) => waitFor(`${selector} to say ${pattern}`, async () =>
  pattern.test(await page.locator(selector).textContent()));

// Whether a panel rectangle of a page's canvas is all the background colour.
const allBackground = (on, [x, y, w, h], colour) => on.evaluate(([x, y, w, h, colour]) => {
  const data = document.getElementById('panel').getContext('2d').getImageData(x, y, w, h).data;
  for (let i = 0; i < data.length; i += 4)
    if (data[i] !== colour[0] || data[i + 1] !== colour[1] || data[i + 2] !== colour[2]) return false;
  return true;
}, [x, y, w, h, colour]);
const BACKGROUND = [0x20, 0x24, 0x28];

// The display, at the panel's own size, watched as the harness watches the workbench.
const display = await page.context().newPage();
const displayProblems = [];
watchPage(display, displayProblems);
await display.setViewportSize({ width: original.size[0], height: original.size[1] });

async function openWorkbench() {
  await page.goto(url);
  await waitFor('the page to start', () => page.evaluate(() => window.workbench?.ready === true));
  await waitFor('the first paint', () => page.evaluate(() => window.workbench.view.paint > 0));
}

await check('edit mode is off at first, and on shows a frame with handles on every gauge', async () => {
  await openWorkbench();
  await display.goto(new URL('/display', url).href);
  await waitFor('the display to start', () => display.evaluate(() => window.display?.ready === true));
  await page.bringToFront();
  assert.equal(await page.locator('#edit-mode').isChecked(), false);
  assert.equal(await page.locator('#editor-overlay').isVisible(), false);
  await page.locator('#edit-mode').check();
  await waitFor('the frames', async () => (await page.locator('#editor-overlay .frame').count()) === original.gauges.length);
  assert.equal(await page.locator('#editor-overlay .handle').count(), 4 * original.gauges.length);
  // Each frame lies over its gauge.
  const adi = gaugeOf(await api('/api/panel'), ADI);
  const at = await frameBox(ADI);
  const corner = await pagePoint(page, adi.box[0], adi.box[1]);
  assert.ok(Math.abs(at.x - (corner.x - 0.5)) <= 1 && Math.abs(at.y - (corner.y - 0.5)) <= 1, `the ADI's frame is at ${at.x}, ${at.y}`);
  await page.screenshot({ path: join(shots, 'editor.png') });
});

await check('a mouse drags the fuel flow gauge 40 pixels, the frame moving at once, and a display shows the move', async () => {
  const before = await boxOf(FUEL_FLOW);
  const scale = await shown();
  const from = centre(await frameBox(FUEL_FLOW));
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x - 20 * scale, from.y, { steps: 4 });
  await page.mouse.move(from.x - 40 * scale, from.y, { steps: 4 });
  // Before the pointer lets go: the frame has moved, the gauge not yet.
  const dragged = await frameBox(FUEL_FLOW);
  assert.ok(Math.abs(centre(dragged).x - (from.x - 40 * scale)) <= 1, `the frame is at ${dragged.x} while dragged`);
  assert.deepEqual(await boxOf(FUEL_FLOW), before);
  await page.screenshot({ path: join(shots, 'editor-dragging.png') });
  await page.mouse.up();
  const moved = [before[0] - 40, before[1], before[2], before[3]];
  await waitForBox(FUEL_FLOW, moved);
  await waitForText('#edit-message', /move dd_ff to \(280, 200\)/);
  // The display shows the gauge at its new place, and the place it left empty.
  await waitFor('the move on the display', async () =>
    (await allBackground(display, [before[0] + before[2] - 40, before[1], 40, before[3]], BACKGROUND)) &&
    !(await allBackground(display, [moved[0], moved[1], 40, moved[3]], BACKGROUND)));
  await display.screenshot({ path: join(shots, 'editor-display-after-move.png') });
});

await check('a refused move puts the frame back and says why', async () => {
  expectAnswer(422, '/api/layout');
  const before = await boxOf(FUEL_FLOW);
  const scale = await shown();
  const from = centre(await frameBox(FUEL_FLOW));
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 80 * scale, from.y, { steps: 6 });
  await page.mouse.up();
  await waitForText('#edit-message', /refused: .*overlaps gauge/);
  assert.deepEqual(await boxOf(FUEL_FLOW), before);
  await waitFor('the frame back over the gauge', async () => {
    const at = await frameBox(FUEL_FLOW);
    const corner = await pagePoint(page, before[0], before[1]);
    return Math.abs(at.x - (corner.x - 0.5)) <= 1;
  });
  await page.screenshot({ path: join(shots, 'editor-refused.png') });
});

await check("the ADI's corner resizes it, its shape kept", async () => {
  const before = await boxOf(ADI);
  const scale = await shown();
  // Selected first: its corner meets the fuel flow gauge's, and the selected gauge's handle is on top.
  await (await frame(ADI)).click();
  const corner = centre(await frameBox(ADI, '.handle.se'));
  await page.mouse.move(corner.x, corner.y);
  await page.mouse.down();
  // Further across than up: the side that reaches the pointer leads, the other follows.
  await page.mouse.move(corner.x - 60 * scale, corner.y - 40 * scale, { steps: 6 });
  await page.mouse.up();
  await waitForBox(ADI, [before[0], before[1], before[2] - 40, before[3] - 40]);
  await page.screenshot({ path: join(shots, 'editor-resized.png') });
});

await check('undo and redo, by keys and buttons', async () => {
  const resized = await boxOf(ADI);
  await page.keyboard.press('Control+z');
  await waitForBox(ADI, [resized[0], resized[1], 240, 240]);
  await page.keyboard.press('Control+Shift+z');
  await waitForBox(ADI, resized);
  await page.locator('#edit-undo').click();
  await waitForBox(ADI, [resized[0], resized[1], 240, 240]);
  await waitFor('the move to be next to undo', async () =>
    /^Undo: move dd_ff/.test(await page.locator('#edit-undo').getAttribute('title')));
});

await check('arrow keys nudge the selected gauge a pixel, and a grid step with Shift', async () => {
  const before = await boxOf(FUEL_FLOW);
  await (await frame(FUEL_FLOW)).click();
  await page.keyboard.press('ArrowUp');
  await waitForBox(FUEL_FLOW, [before[0], before[1] - 1, before[2], before[3]]);
  await page.keyboard.press('Shift+ArrowDown');
  await waitForBox(FUEL_FLOW, [before[0], before[1] + 9, before[2], before[3]]);
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+z');
  await waitForBox(FUEL_FLOW, before);
});

await check('save writes the layout to the panel file, as it was written but for the move', async () => {
  await page.locator('#save').click();
  await waitFor('the save', () => page.locator('#save-message', { hasText: 'Saved to' }).count());
  const expected = structuredClone(original);
  expected.gauges.find((g) => g.module.endsWith(FUEL_FLOW)).position = [280, 200];
  // Everything else as it was: the gauges' order, their module paths relative to the file, their sizes.
  assert.deepEqual(readFile(), expected);
  assert.equal((await api('/api/panel')).unsaved, false);
});

await check('the page loaded again finds the layout, and starts out of edit mode', async () => {
  await openWorkbench();
  assert.equal(await page.locator('#editor-overlay').isVisible(), false);
  assert.deepEqual(await boxOf(FUEL_FLOW), [280, 200, 160, 160]);
  await waitFor('the gauge at its new place on the canvas', () => allBackground(page, [440, 200, 40, 160], BACKGROUND));
  await page.locator('#edit-mode').check();
  const at = await frameBox(FUEL_FLOW);
  const corner = await pagePoint(page, 280, 200);
  assert.ok(Math.abs(at.x - (corner.x - 0.5)) <= 1 && Math.abs(at.y - (corner.y - 0.5)) <= 1);
});

// The panel file as another program changes it.
function changeOnDisk(position) {
  const text = readFile();
  text.gauges.find((g) => g.module.endsWith(FUEL_FLOW)).position = position;
  writeFileSync(panelFile, JSON.stringify(text, null, 2));
}

await check('a file changed on disk is said so at a save, and can be read again', async () => {
  expectAnswer(409, '/api/panel/save');
  changeOnDisk([300, 200]);
  await page.locator('#save').click();
  await waitFor('the choice', () => page.locator('#save-conflict').isVisible());
  assert.match(await page.locator('#save-conflict-text').textContent(), /changed on disk/);
  assert.ok(await page.locator('#save-reload').isVisible() && await page.locator('#save-overwrite').isVisible());
  await page.screenshot({ path: join(shots, 'editor-changed-on-disk.png') });
  await page.locator('#save-reload').click();
  await waitForBox(FUEL_FLOW, [300, 200, 160, 160]);
  assert.equal(await page.locator('#save-conflict').isVisible(), false);
  await waitFor('the frame at the place read', async () => {
    const at = await frameBox(FUEL_FLOW);
    return Math.abs(at.x - ((await pagePoint(page, 300, 200)).x - 0.5)) <= 1;
  });
});

await check('a file changed on disk can be overwritten', async () => {
  changeOnDisk([310, 200]);
  await (await frame(FUEL_FLOW)).click();
  await page.keyboard.press('ArrowLeft');
  await waitForBox(FUEL_FLOW, [299, 200, 160, 160]);
  await page.locator('#save').click();
  await waitFor('the choice', () => page.locator('#save-conflict').isVisible());
  await page.locator('#save-overwrite').click();
  await waitFor('the save', () => page.locator('#save-message', { hasText: 'Saved to' }).count());
  assert.deepEqual(readFile().gauges.find((g) => g.module.endsWith(FUEL_FLOW)).position, [299, 200]);
});

await check('save as writes a new file beside the panel, which is the panel from then on', async () => {
  const copy = join(dirname(panelFile), 'editor-copy.json');
  await page.locator('#save-name').fill('editor-copy');
  await page.locator('#save-as').click();
  await waitFor('the save', () => page.locator('#save-message', { hasText: 'editor-copy.json' }).count());
  assert.ok(existsSync(copy));
  assert.deepEqual(readFile(copy).gauges.map((g) => g.module), original.gauges.map((g) => g.module));
  await waitFor('the panel to be the new file', async () => (await api('/api/panel')).file === copy);
  await waitForText('#panel-file', /editor-copy\.json/);
  // Saved as again: the file exists, and only overwriting it is offered.
  await page.locator('#save-as').click();
  await waitFor('the choice', () => page.locator('#save-conflict').isVisible());
  assert.match(await page.locator('#save-conflict-text').textContent(), /exists already/);
  assert.equal(await page.locator('#save-reload').isVisible(), false);
  await page.locator('#save-overwrite').click();
  await waitFor('the save', () => page.locator('#save-message', { hasText: 'Saved to' }).count());
});

await check('a gauge removed with Delete is put back in its box by undo; one added from Modules is taken away', async () => {
  const box = await boxOf(OIL);
  const offered = page.locator('#modules li', { hasText: OIL }).locator('button');
  await (await frame(OIL)).click();
  await page.keyboard.press('Delete');
  await waitFor('the removal', async () => !(await boxOf(OIL)));
  await waitFor('its module offered again', async () => !(await offered.isDisabled()));
  await page.keyboard.press('Control+z');
  await waitForBox(OIL, box);
  await waitFor('the panel at its size again', async () =>
    JSON.stringify((await api('/api/panel')).size) === JSON.stringify(original.size));
  await waitForText('#edit-message', /comes last in the panel's order/);
  await page.locator('#edit-redo').click();
  await waitFor('the removal again', async () => !(await boxOf(OIL)));
  // Added where the panel has room: a new row, the panel made taller.
  await page.locator('summary', { hasText: 'Modules' }).click();
  await waitFor('the module offered', async () => !(await offered.isDisabled()));
  await offered.click();
  await waitFor('the addition', async () => Boolean(await boxOf(OIL)));
  const grown = (await api('/api/panel')).size;
  await page.keyboard.press('Control+z');
  await waitFor('the addition taken away, and its row', async () => {
    const panel = await api('/api/panel');
    return !gaugeOf(panel, OIL) && panel.size[1] === original.size[1];
  });
  assert.ok(grown[1] > original.size[1], `the panel grew to ${grown} for the addition`);
  await page.locator('#edit-undo').click();
  await waitForBox(OIL, box);
  await waitFor('its frame', async () => (await page.locator('#editor-overlay .frame').count()) === original.gauges.length);
});

await check("the panel's size and background are set, shown on the display, and undone", async () => {
  await page.locator('#edit-width').fill('900');
  await page.locator('#edit-width').press('Enter');
  await waitFor('the wider panel', async () => (await api('/api/panel')).size[0] === 900);
  await page.locator('#edit-background').fill('#335577');
  await waitFor('the new colour', async () => (await api('/api/panel')).background === '#335577');
  await waitFor('the display to show both', async () => await display.evaluate(() =>
    document.getElementById('panel').width === 900) && allBackground(display, [860, 380, 30, 10], [0x33, 0x55, 0x77]));
  await page.screenshot({ path: join(shots, 'editor-panel-sized.png') });
  await page.locator('#edit-undo').click();
  await page.locator('#edit-undo').click();
  await waitFor('the panel as it was', async () => {
    const panel = await api('/api/panel');
    return panel.size[0] === original.size[0] && panel.background === original.background;
  });
});

await check('a finger moves a gauge too', async () => {
  const before = await boxOf(SPOILERS);
  const scale = await shown();
  const touch = await page.context().newCDPSession(page);
  await touch.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  const at = centre(await frameBox(SPOILERS));
  const point = (dy) => [{ x: at.x, y: at.y + dy * scale, id: 1 }];
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
  for (const dy of [10, 25, 45]) {
    await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(dy) });
    await sleep(30);
  }
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  // Its top left on the 10-pixel grid: (674, 215) moved 45 down comes to (670, 260).
  await waitForBox(SPOILERS, [670, 260, before[2], before[3]]);
  await page.screenshot({ path: join(shots, 'editor-moved-by-touch.png') });
  await touch.send('Emulation.setTouchEmulationEnabled', { enabled: false });
  await touch.detach();
});

await check('no press of edit mode reached the gauges, and the display reports no errors', async () => {
  assert.equal(mouseRequests, 0);
  assert.deepEqual(displayProblems, []);
});

await finish();
