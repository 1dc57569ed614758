// The workbench page: the panel live, its variables, failures, flight, event
// log, modules and an inspector, each kept current from the server.
import { get } from './api.js';
import { PanelView } from './panel_view.js';
import { PushStream } from './push.js';
import { Variables } from './variables.js';
import { Failures } from './failures.js';
import { Flight } from './flight.js';
import { EventLog } from './event_log.js';
import { Inspector } from './inspector.js';
import { Modules } from './modules.js';

const $ = (id) => document.getElementById(id);
const status = $('status');
const report = (message) => { status.textContent = message; };

let panel = null;
const gaugeName = (index) => (panel && panel.gauges[index] ? panel.gauges[index].gauge : `gauge ${index}`);

const inspector = new Inspector({ select: $('inspect-gauge'), regions: $('inspect-regions'), container: $('inspector') }, $('panel'));
const view = new PanelView({
  canvas: $('panel'), faults: $('faults'), feedMark: $('feed-mark'), pointer: $('pointer'), lastClick: $('last-click'),
  onPress: (result) => { if (result.gauge >= 0 && result.gauge !== inspector.gauge) inspector.choose(result.gauge); },
  onPaint: (reply) => { status.textContent = `paint ${reply.paint}`; inspector.drawPicture(); },
  onLost: () => push.restart(),
});
const push = new PushStream({
  since: () => view.paint,
  onMessage: (message) => view.show(message),
  onConnected: (connected) => { if (!connected) report('connecting to the server again'); },
});
const variables = new Variables($('variables').tBodies[0], report);
const failures = new Failures($('failures'), report);
const flight = new Flight({ box: $('flight'), name: $('flight-name'), play: $('flight-play'), pause: $('flight-pause'),
  time: $('flight-time'), clock: $('flight-clock') }, report);
const log = new EventLog({ list: $('log'), gauge: $('log-gauge'), rounds: $('log-rounds'), services: $('log-services'),
  events: $('log-events'), violations: $('log-violations'), clear: $('log-clear') }, gaugeName);
const modules = new Modules($('modules'), $('modules-message'), async () => { await loadPanel(); });

async function loadPanel() {
  panel = await get('api/panel');
  $('panel-name').textContent = `Gauge workbench: ${panel.name}`;
  document.title = `${panel.name}: gauge workbench`;
  view.setPanel(panel);
  log.setGauges(panel.gauges);
  inspector.setGauges(panel.gauges);
  await Promise.all([variables.load(), failures.refresh(), inspector.choose(inspector.gauge)]);
  return panel;
}

// Polls one part of the page, never two requests of it at once.
function every(milliseconds, refresh) {
  const loop = async () => {
    try {
      await refresh();
    } catch (error) {
      report(error.message);
    }
    setTimeout(loop, milliseconds);
  };
  setTimeout(loop, milliseconds);
}

async function start() {
  await loadPanel();
  await Promise.all([flight.refresh(), modules.refresh(), log.restart(panel.events)]);
  push.start();
  every(250, () => log.refresh());
  every(300, () => variables.refresh());
  every(300, () => failures.refresh());
  every(250, () => flight.refresh());
  every(500, () => inspector.refresh());
  every(1000, async () => {
    const now = await get('api/panel');
    const faults = now.gauges.map((g) => g.fault).join('|');
    if (now.gauges.length !== panel.gauges.length) await loadPanel();
    else if (faults !== panel.gauges.map((g) => g.fault).join('|')) { panel = now; view.setPanel(now); }
  });
  window.workbench = { view, push, variables, failures, flight, log, inspector, ready: true };
}

start().catch((error) => report(`cannot start: ${error.message}`));
