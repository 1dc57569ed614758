// The panel alone for a tablet or a second monitor: as large as the window
// allows, pressed by mouse, pen or finger, with what drives it said in a corner.
// ?format=webp asks for smaller pictures.
import { get } from './api.js';
import { PanelView } from './panel_view.js';
import { PushStream } from './push.js';
import { SourceMark } from './source_mark.js';
import { pageScale } from './facts.js';

const $ = (id) => document.getElementById(id);
const canvas = $('panel');
const area = $('panel-area');
const sourceMark = new SourceMark($('source-mark'));

const view = new PanelView({
  canvas,
  faults: $('faults'),
  onPaint: () => fit(),
  // A press whose key event could not reach the simulator changes nothing: say why.
  onPress: (result) => { if (result.not_sent) sourceMark.tell(`press not sent: ${result.not_sent}`); },
  onLost: () => push.restart(),
});
// The panel is drawn at the screen's own pixels: as many times its size as the
// window shows it, times the device's pixel ratio, within the scales the server
// draws at. The page at the panel's own size gets the panel's own pictures.
let scale = 1;
function wantedScale(shown) {
  return pageScale(shown * (window.devicePixelRatio || 1));
}

const push = new PushStream({
  since: () => view.paint,
  scale: () => scale,
  format: new URLSearchParams(location.search).get('format') === 'webp' ? 'webp' : 'png',
  onMessage: (message) => {
    // The gauges changed (built again, or one faulted): the panel is asked again.
    if (revision !== null && message.panel !== revision) refreshPanel();
    revision = message.panel;
    view.show(message);
    sourceMark.setSource(message.source);
  },
  onConnected: (connected) => sourceMark.setConnected(connected),
  onExpired: () => sourceMark.expire(),
});

// The canvas as large as the window allows with the panel's shape kept.
let fitted = '';
function fit() {
  // The panel's own size: the picture may be drawn larger.
  const [width, height] = view.panelSize ?? [canvas.width, canvas.height];
  const [roomWidth, roomHeight] = [document.documentElement.clientWidth, document.documentElement.clientHeight];
  const key = `${width}x${height} in ${roomWidth}x${roomHeight}`;
  if (key === fitted) return;
  fitted = key;
  const shown = Math.min(roomWidth / width, roomHeight / height);
  area.style.width = `${width * shown}px`;
  area.style.height = `${height * shown}px`;
  canvas.classList.toggle('enlarged', shown >= 1);
  // Another size of picture: asked for whole from now on.
  const wanted = wantedScale(shown);
  if (wanted !== scale) {
    scale = wanted;
    view.paint = 0;
    push.restart();
  }
}

// Faults come and go as modules are added or fail; the push says when, and the panel is asked again.
let revision = null;
let shownLayout = '';
function showPanel(panel) {
  const now = JSON.stringify([panel.size, panel.gauges.map((g) => [g.box, g.fault, g.unfed, g.reload_refused])]);
  if (now === shownLayout) return;
  shownLayout = now;
  view.setPanel(panel);
}

async function refreshPanel() {
  try {
    showPanel(await get('api/panel'));
  } catch {
    // The server is away; the source mark says so.
  }
}

async function start() {
  // A view's link shows the panel and takes no press.
  const access = await get('api/access');
  if (access.role === 'view') view.takePresses(false);
  const panel = await get('api/panel');
  document.title = `${panel.name}: panel`;
  [canvas.width, canvas.height] = panel.size;
  showPanel(panel);
  fit();
  window.addEventListener('resize', fit);
  push.start();
  window.display = { view, push, sourceMark, ready: true };
}

start().catch((error) => {
  sourceMark.element.hidden = false;
  sourceMark.element.className = 'offline';
  sourceMark.element.textContent = `cannot start: ${error.message}`;
});
