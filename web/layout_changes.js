// The changes the editor makes to the panel's layout, each sent to the server
// as the edits of POST /api/layout, and the change that puts each back. A
// change names its gauge by its module file and gauge name, not by its place:
// a removal shifts the places of the gauges after it, and a gauge put back
// comes last. The kinds:
//   { kind: 'box', gauge, from, to }       a gauge moved or resized, boxes [x, y, width, height]
//   { kind: 'box', gauge, by: [dx, dy] }   a nudge, made a box change against the layout it meets
//   { kind: 'remove', gauge, box, size }   a gauge removed from its box, the panel then given that size
//   { kind: 'restore', gauge, box, size }  a gauge's module added and put in that box, the panel then
//                                          given that size: a removal undone, or an addition redone
//   { kind: 'size', from, to }             the panel's size, [width, height]
//   { kind: 'background', from, to }       the panel's colour, "#RRGGBB"
import { get, send } from './api.js';
import { sameBox } from './box_gestures.js';

export const gaugeRef = (gauge) => ({ module: gauge.module, gauge: gauge.gauge });

// The gauge a change names, in this layout. A panel holds a module file once;
// of two files of one name in different folders, the first is named.
export function findGauge(panel, ref) {
  return panel.gauges.find((g) => g.module === ref.module && g.gauge === ref.gauge) ?? null;
}

function gaugeIn(panel, ref) {
  const gauge = findGauge(panel, ref);
  if (!gauge) throw new Error(`${ref.gauge} (${ref.module}) is no longer on the panel`);
  return gauge;
}

const edit = (body) => send('api/layout', body);

// The change as it meets this layout: what it changes from, as the layout has
// it now, so that undoing it puts back what was, whatever came between.
export function made(change, panel) {
  switch (change.kind) {
    case 'box': {
      const { box } = gaugeIn(panel, change.gauge);
      const to = change.by ? [box[0] + change.by[0], box[1] + change.by[1], box[2], box[3]] : change.to;
      return { kind: 'box', gauge: change.gauge, from: box, to };
    }
    case 'remove': return { ...change, box: gaugeIn(panel, change.gauge).box, size: panel.size };
    case 'restore': return change;
    case 'size': return { ...change, from: panel.size };
    case 'background': return { ...change, from: panel.background };
  }
  throw new Error(`no change of kind ${change.kind}`);
}

export function inverse(change) {
  switch (change.kind) {
    case 'box': return { ...change, from: change.to, to: change.from };
    case 'remove': return { ...change, kind: 'restore' };
    case 'restore': return { ...change, kind: 'remove' };
    case 'size': case 'background': return { ...change, from: change.to, to: change.from };
  }
  throw new Error(`no change of kind ${change.kind}`);
}

// Whether this layout's removal of a gauge could be undone: its module is one
// the modules folder offers, so that it can be added again.
export async function canPutBack(gauge) {
  const listed = (await get('api/modules')).modules.find((m) => m.name === gauge.module);
  return Boolean(listed && listed.on_panel);
}

// The edits that take a gauge from one box to another. A move and a resize
// together go through the box of the smaller sides at the old place, then at
// the new one: each lies within the old box or the new, so no step is refused
// for a gauge the change itself does not meet.
function boxEdits(index, from, to) {
  const edits = [];
  const moved = from[0] !== to[0] || from[1] !== to[1];
  const sized = from[2] !== to[2] || from[3] !== to[3];
  if (moved && sized) {
    const [width, height] = [Math.min(from[2], to[2]), Math.min(from[3], to[3])];
    if (width !== from[2] || height !== from[3]) edits.push({ edit: 'resize', gauge: index, width, height });
    edits.push({ edit: 'move', gauge: index, x: to[0], y: to[1] });
    if (width !== to[2] || height !== to[3]) edits.push({ edit: 'resize', gauge: index, width: to[2], height: to[3] });
  } else if (moved) {
    edits.push({ edit: 'move', gauge: index, x: to[0], y: to[1] });
  } else if (sized) {
    edits.push({ edit: 'resize', gauge: index, width: to[2], height: to[3] });
  }
  return edits;
}

// Takes a gauge to a box; a refusal part way takes it back to where it was,
// and the refusal is thrown.
async function placeGauge(panel, index, to) {
  const from = panel.gauges[index].box;
  let now = panel;
  try {
    for (const body of boxEdits(index, from, to)) now = await edit(body);
    return now;
  } catch (error) {
    const back = boxEdits(index, now.gauges[index].box, from);
    for (const body of back) await edit(body).catch(() => {});
    throw error;
  }
}

// Makes a change (as made() gives it) on the server; the layout it answers.
// A refused change leaves the layout as it was and throws the server's message.
export async function apply(change, panel) {
  switch (change.kind) {
    case 'box': return placeGauge(panel, gaugeIn(panel, change.gauge).index, change.to);
    case 'remove': return takeAway(change, panel);
    case 'restore': return putBack(change, panel);
    case 'size': return edit({ edit: 'size', width: change.to[0], height: change.to[1] });
    case 'background': return edit({ edit: 'background', background: change.to });
  }
  throw new Error(`no change of kind ${change.kind}`);
}

// An addition undone takes back the row it may have made.
async function takeAway(change, panel) {
  const now = await edit({ edit: 'remove', gauge: gaugeIn(panel, change.gauge).index });
  if (sameBox(now.size, change.size)) return now;
  // A gauge moved there since keeps the panel as large: the removal stands.
  return edit({ edit: 'size', width: change.size[0], height: change.size[1] }).catch(() => now);
}

// There is no edit that adds a gauge at a place: its module is added again
// (at the first free place, or in a new row that makes the panel taller), put
// back in its box, and the panel given its size again.
async function putBack(change, panel) {
  if (findGauge(panel, change.gauge)) throw new Error(`${change.gauge.gauge} is on the panel already`);
  let now = await send('api/modules', { name: change.gauge.module });
  const added = now.gauges.find((g) => g.module === change.gauge.module);
  try {
    now = await placeGauge(now, added.index, change.box);
    if (!sameBox(now.size, change.size))
      now = await edit({ edit: 'size', width: change.size[0], height: change.size[1] });
    return now;
  } catch (error) {
    const taken = await edit({ edit: 'remove', gauge: added.index }).catch(() => null);
    if (taken && !sameBox(taken.size, panel.size))
      await edit({ edit: 'size', width: panel.size[0], height: panel.size[1] }).catch(() => {});
    throw error;
  }
}

// A change in a few words, for the undo and redo buttons and the page's messages.
export function describe(change) {
  const name = change.gauge?.gauge;
  switch (change.kind) {
    case 'box': {
      const [x, y, width, height] = change.to;
      if (change.from[2] === width && change.from[3] === height) return `move ${name} to (${x}, ${y})`;
      return `size ${name} ${width} × ${height} at (${x}, ${y})`;
    }
    case 'remove': return `remove ${name}`;
    case 'restore': return `add ${name} at (${change.box[0]}, ${change.box[1]})`;
    case 'size': return `panel size ${change.to[0]} × ${change.to[1]}`;
    case 'background': return `background ${change.to}`;
  }
  return change.kind;
}
