// The workbench page: the panel live, its layout edited and saved, its
// variables, failures, flight, event log, modules and an inspector. The push
// brings each paint and the panel's state as they change; the page asks for a
// part only when the push says it changed.
import { get } from './api.js';
import { PanelView } from './panel_view.js';
import { PushStream } from './push.js';
import { Variables } from './variables.js';
import { Failures } from './failures.js';
import { Flight } from './flight.js';
import { EventLog } from './event_log.js';
import { Inspector } from './inspector.js';
import { Modules } from './modules.js';
import { Share } from './share.js';
import { Editor } from './editor.js';
import { PanelFile } from './panel_file.js';

// The parts the push only says have changed are asked for at most this often.
const INSPECTOR_INTERVAL_MS = 500;
const LOG_INTERVAL_MS = 250;

const $ = (id) => document.getElementById(id);
const status = $('status');
const report = (message) => { status.textContent = message; };

let panel = null;
let modulesOn = null;  // the modules of the panel shown, as a key
const gaugeName = (index) => (panel && panel.gauges[index] ? panel.gauges[index].gauge : `gauge ${index}`);

// Runs `refresh` when asked, never two at once, and at most once per `interval`
// milliseconds: a request made at most that often, and only when something changed.
function whenAsked(refresh, interval = 0) {
  let running = false;
  let again = false;
  let last = 0;
  const run = async () => {
    if (running) {
      again = true;
      return;
    }
    running = true;
    const wait = last + interval - Date.now();
    if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
    last = Date.now();
    try {
      await refresh();
    } catch (error) {
      report(error.message);
    } finally {
      running = false;
      if (again) {
        again = false;
        run();
      }
    }
  };
  return run;
}

const inspector = new Inspector({ select: $('inspect-gauge'), regions: $('inspect-regions'), container: $('inspector') }, $('panel'));
const refreshInspector = whenAsked(() => inspector.refresh(), INSPECTOR_INTERVAL_MS);
let revision = null;
const view = new PanelView({
  canvas: $('panel'), faults: $('faults'), feedMark: $('feed-mark'), pointer: $('pointer'), lastClick: $('last-click'),
  onPress: (result) => { if (result.gauge >= 0 && result.gauge !== inspector.gauge) inspector.choose(result.gauge); },
  onPaint: (reply) => {
    status.textContent = `paint ${reply.paint}`;
    inspector.drawPicture();
    refreshInspector();
  },
  onLost: () => push.restart(),
});
const variables = new Variables($('variables').tBodies[0], report);
const failures = new Failures($('failures'), report);
const flight = new Flight({ box: $('flight'), name: $('flight-name'), play: $('flight-play'), pause: $('flight-pause'),
  time: $('flight-time'), clock: $('flight-clock') }, report);
const log = new EventLog({ list: $('log'), gauge: $('log-gauge'), rounds: $('log-rounds'), services: $('log-services'),
  events: $('log-events'), violations: $('log-violations'), clear: $('log-clear') }, gaugeName);
// A module added is a step of the layout's, to undo like the editor's own; the
// panel it answers reaches the page through the editor, and the push then asks
// for the rest.
const modules = new Modules($('modules'), $('modules-message'), (name) => editor.addModule(name));
const share = new Share({ box: $('share'), links: $('share-links'), picture: $('share-picture'), message: $('share-message') });
const refreshLog = whenAsked(() => log.refresh(), LOG_INTERVAL_MS);
const editor = new Editor({ toggle: $('edit-mode'), tools: $('edit-tools'), overlay: $('editor-overlay'), grid: $('edit-grid'),
  remove: $('edit-remove'), undo: $('edit-undo'), redo: $('edit-redo'), width: $('edit-width'), height: $('edit-height'),
  background: $('edit-background'), message: $('edit-message') }, {
  onPanel: (edited) => showPanel(edited),
  // In edit mode presses go to the frames: a press the gauges still hold lets go.
  onMode: (on) => { if (on) view.release(null, null); },
});
const panelFile = new PanelFile({ file: $('panel-file'), save: $('save'), saveAs: $('save-as'), name: $('save-name'),
  conflict: $('save-conflict'), conflictText: $('save-conflict-text'), reload: $('save-reload'),
  overwrite: $('save-overwrite'), keep: $('save-keep'), message: $('save-message') }, {
  whenSettled: () => editor.settled(),
  // A save builds nothing again, so the push does not ask for the panel: its
  // unsaved mark is taken from the server here. (Saved as another file, the
  // panel is built again, and the push asks for the rest.)
  onSaved: async () => { if (panel?.unsaved) showPanel(await get('api/panel')); },
  // The layout read again is not one the steps before were made on: they are
  // forgotten. It is built again, so the push asks for the rest.
  onReloaded: (read) => {
    editor.history.clear();
    showPanel(read);
  },
});

// A layout from the server, answered or asked for, shown by every part that names gauges.
function showPanel(shown) {
  // A gauge added, removed or put back, whichever answer brings it first: the modules offered change with it.
  const now = JSON.stringify(shown.gauges.map((g) => g.module).sort());
  if (modulesOn !== null && now !== modulesOn) modules.refresh().catch((error) => report(error.message));
  modulesOn = now;
  panel = shown;
  $('panel-name').textContent = `Gauge workbench: ${panel.name}`;
  document.title = `${panel.name}: gauge workbench`;
  view.setPanel(panel);
  log.setGauges(panel.gauges);
  inspector.setGauges(panel.gauges);
  editor.setPanel(panel);
  panelFile.show(panel);
}

async function loadPanel() {
  showPanel(await get('api/panel'));
  await Promise.all([variables.load(), failures.refresh(), inspector.choose(inspector.gauge)]);
  return panel;
}
const reloadPanel = whenAsked(() => loadPanel());

const push = new PushStream({
  since: () => view.paint,
  onMessage: (message) => {
    // The gauges changed (built again, or one faulted): the panel is asked again.
    if (revision !== null && message.panel !== revision) reloadPanel();
    revision = message.panel;
    view.show(message);
  },
  onState: (state) => {
    variables.showValues(state.values, state.sweep);
    failures.showPushed(state.failures);
    flight.showPosition(state.flight);
    if (state.events > log.since) refreshLog();
  },
  onConnected: (connected) => { if (!connected) report('connecting to the server again'); },
  onExpired: () => report('this page\'s link has expired: its key was replaced; open the new link'),
});

async function start() {
  await loadPanel();
  await Promise.all([flight.refresh(), modules.refresh(), share.refresh(), log.restart(panel.events)]);
  push.start();
  window.workbench = { view, push, variables, failures, flight, log, inspector, share, editor, panelFile, ready: true };
}

start().catch((error) => report(`cannot start: ${error.message}`));
