// Edit mode: the panel laid out in the page while it runs. Each gauge shows a
// frame with a handle at each corner, over the canvas; presses of mouse, pen
// or finger go to the frames instead of the gauges. Dragging a frame moves its
// gauge, dragging a corner resizes it, its shape kept unless Shift is held;
// both snap to the grid and to the other gauges' edges. Arrow keys nudge the
// selected gauge, Delete removes it, and every step can be undone and redone.
// A drag moves the frame at once and is sent when the pointer lets go, as one
// step; the server's answer is the layout from then on, and a refusal puts
// the frame back with the server's reason.
import { movedBox, resizedBox, sameBox } from './box_gestures.js';
import { LayoutHistory } from './layout_history.js';
import { apply, made, inverse, describe, gaugeRef, findGauge, canPutBack } from './layout_changes.js';
import { element, send } from './api.js';
import { placeOnPanel } from './panel_view.js';

// In the page's pixels: how near an edge snaps to another, and how far a
// press travels before it drags (so a press that selects moves nothing).
const SNAP_DISTANCE_PX = 6;
const DRAG_START_PX = 3;
const CORNERS = ['nw', 'ne', 'sw', 'se'];
const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

// Keys typed into a field are the field's; a checkbox or a button leaves them to the editor.
const KEYLESS_INPUTS = new Set(['checkbox', 'radio', 'button', 'submit', 'reset', 'color', 'file']);
const isTyping = (target) => target instanceof Element && (target.closest('select, textarea, [contenteditable]') !== null ||
  (target instanceof HTMLInputElement && !KEYLESS_INPUTS.has(target.type)));

export class Editor {
  // onPanel: the layout the server answered an edit with; onMode: edit mode turned on or off.
  constructor({ toggle, tools, overlay, grid, remove, undo, redo, width, height, background, message }, { onPanel, onMode }) {
    Object.assign(this, { toggle, tools, overlay, grid, removeButton: remove, undoButton: undo, redoButton: redo,
      width, height, background, message, onPanel, onMode });
    this.on = false;
    this.panel = null;
    this.shown = null;
    this.waiting = null;
    this.selected = null;
    this.gesture = null;
    this.history = new LayoutHistory();
    // Edits reach the server one after another, each against the layout the one before left.
    this.line = Promise.resolve();
    toggle.addEventListener('change', () => this.setMode(toggle.checked));
    overlay.addEventListener('pointerdown', (e) => this.press(e));
    overlay.addEventListener('pointermove', (e) => this.drag(e));
    overlay.addEventListener('pointerup', (e) => this.letGo(e));
    overlay.addEventListener('pointercancel', (e) => this.cancel(e));
    overlay.addEventListener('lostpointercapture', (e) => this.cancel(e));
    overlay.addEventListener('contextmenu', (e) => e.preventDefault());
    document.addEventListener('keydown', (e) => this.key(e));
    remove.addEventListener('click', () => this.removeSelected());
    undo.addEventListener('click', () => this.undo());
    redo.addEventListener('click', () => this.redo());
    const resizePanel = () => this.change({ kind: 'size', to: [Math.round(Number(width.value)), Math.round(Number(height.value))] });
    width.addEventListener('change', resizePanel);
    height.addEventListener('change', resizePanel);
    background.addEventListener('change', () => this.change({ kind: 'background', to: background.value.toUpperCase() }));
    this.setMode(toggle.checked);
  }

  setMode(on) {
    this.on = on;
    this.toggle.checked = on;
    this.overlay.hidden = !on;
    this.tools.hidden = !on;
    if (!on) this.cancel(null);
    this.onMode?.(on);
    this.render();
  }

  gridStep() {
    return Math.max(1, Math.floor(Number(this.grid.value) || 1));
  }

  // A layout from the server. One that comes while a frame is dragged waits
  // for the drag to end, so the frame stays under the pointer.
  setPanel(panel) {
    if (this.gesture) {
      this.waiting = panel;
      return;
    }
    this.panel = panel;
    this.render();
  }

  // The layout an edit was answered with, for the rest of the page too.
  take(panel) {
    this.setPanel(panel);
    this.onPanel?.(panel);
  }

  // The frames drawn again only when the layout differs from the one they show
  // (or `always`: a refused drag's frame goes back), so a press finds the frame it began on.
  render(always = false) {
    this.updateTools();
    if (!this.panel || !this.on) {
      this.shown = null;
      return;
    }
    const layout = JSON.stringify([this.panel.size, this.panel.gauges.map((g) => [g.module, g.gauge, g.box])]);
    if (layout === this.shown && !always) return;
    this.shown = layout;
    const frames = this.panel.gauges.map((gauge) => {
      const frame = element('div', { className: 'frame', title: `${gauge.gauge} (${gauge.module})`, 'data-index': gauge.index },
        element('span', { className: 'frame-name', textContent: gauge.gauge }),
        ...CORNERS.map((corner) => element('div', { className: `handle ${corner}`, 'data-corner': corner })));
      frame.classList.toggle('selected', this.isSelected(gauge));
      placeOnPanel(frame, gauge.box, this.panel.size);
      return frame;
    });
    this.overlay.replaceChildren(...frames);
  }

  updateTools() {
    const panel = this.panel;
    this.removeButton.disabled = !this.selectedGauge();
    for (const [button, step, word] of [[this.undoButton, this.history.nextUndo(), 'Undo'],
      [this.redoButton, this.history.nextRedo(), 'Redo']]) {
      button.disabled = !step;
      button.title = step ? `${word}: ${describe(step.forward)}` : `nothing to ${word.toLowerCase()}`;
    }
    if (!panel) return;
    // What the designer is typing is left alone.
    if (document.activeElement !== this.width) this.width.value = String(panel.size[0]);
    if (document.activeElement !== this.height) this.height.value = String(panel.size[1]);
    this.background.value = panel.background.toLowerCase();
  }

  say(text) {
    this.message.textContent = text;
  }

  isSelected(gauge) {
    return this.selected !== null && gauge.module === this.selected.module && gauge.gauge === this.selected.gauge;
  }

  selectedGauge() {
    return this.panel && this.selected ? findGauge(this.panel, this.selected) : null;
  }

  select(gauge) {
    this.selected = gauge ? gaugeRef(gauge) : null;
    for (const frame of this.overlay.children)
      frame.classList.toggle('selected', gauge !== null && Number(frame.dataset.index) === gauge.index);
    this.updateTools();
  }

  // Panel pixels to a page pixel, as the canvas is shown now.
  panelPixels() {
    return this.panel.size[0] / this.overlay.getBoundingClientRect().width;
  }

  press(e) {
    if (!this.panel || !e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
    e.preventDefault();
    // The keys go to the frames from now on; a field being typed in takes its value.
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
    const frame = e.target.closest('.frame');
    const gauge = frame ? this.panel.gauges[Number(frame.dataset.index)] : null;
    this.select(gauge ?? null);
    if (!gauge) return;
    // Captured, so the drag follows the pointer wherever it goes meanwhile.
    try {
      this.overlay.setPointerCapture(e.pointerId);
    } catch {
      return;
    }
    this.gesture = { pointerId: e.pointerId, frame, gauge, corner: e.target.dataset.corner ?? null,
      startX: e.clientX, startY: e.clientY, scale: this.panelPixels(), box: gauge.box, dragging: false };
  }

  drag(e) {
    const g = this.gesture;
    if (!g || e.pointerId !== g.pointerId) return;
    const [dx, dy] = [e.clientX - g.startX, e.clientY - g.startY];
    if (!g.dragging && Math.hypot(dx, dy) < DRAG_START_PX) return;
    g.dragging = true;
    const snap = {
      others: this.panel.gauges.filter((other) => other.index !== g.gauge.index).map((other) => other.box),
      panelSize: this.panel.size, grid: this.gridStep(), distance: SNAP_DISTANCE_PX * g.scale,
    };
    g.box = g.corner
      ? resizedBox(g.gauge.box, g.corner, dx * g.scale, dy * g.scale, !e.shiftKey, snap)
      : movedBox(g.gauge.box, dx * g.scale, dy * g.scale, snap);
    placeOnPanel(g.frame, g.box, this.panel.size);
    g.frame.classList.add('dragged');
    const [x, y, width, height] = g.box;
    this.say(`${g.gauge.gauge}: (${x}, ${y}), ${width} × ${height}`);
  }

  letGo(e) {
    const g = this.gesture;
    if (!g || e.pointerId !== g.pointerId) return;
    this.endGesture();
    if (g.dragging && !sameBox(g.box, g.gauge.box)) {
      this.change({ kind: 'box', gauge: gaugeRef(g.gauge), to: g.box });
    } else {
      this.render(g.dragging);
    }
  }

  // A cancelled or lost pointer (or the mode turned off) puts the frame back.
  cancel(e) {
    const g = this.gesture;
    if (!g || (e && e.pointerId !== g.pointerId)) return;
    this.endGesture();
    this.render(true);
  }

  endGesture() {
    this.gesture = null;
    if (this.waiting) {
      this.panel = this.waiting;
      this.waiting = null;
    }
  }

  // Runs a task after the edits before it; the task's refusal is said.
  queue(task) {
    this.line = this.line.then(task).catch((error) => {
      this.say(`refused: ${error.message}`);
      // The frames as the server has them: a refused drag's frame goes back.
      this.render(true);
    });
    return this.line;
  }

  // Waits for the edits on their way.
  settled() {
    return this.line;
  }

  // One step of the designer's, made against the layout it meets.
  change(change, { key = null, join = false, back = true } = {}) {
    return this.queue(async () => {
      const step = made(change, this.panel);
      if (step.kind === 'box' && sameBox(step.from, step.to)) return this.render(true);
      this.take(await apply(step, this.panel));
      this.history.record({ forward: step, back: back ? inverse(step) : null, key, join });
      this.say(back ? describe(step) : `${describe(step)}: this cannot be undone`);
      this.updateTools();
    });
  }

  undo() {
    return this.queue(async () => {
      const step = this.history.nextUndo();
      if (!step) return;
      this.take(await apply(step.back, this.panel));
      this.history.stepBack();
      this.say(`undone: ${describe(step.forward)}${step.back.kind === 'restore' ? comesLast(step.back) : ''}`);
      this.updateTools();
    });
  }

  redo() {
    return this.queue(async () => {
      const step = this.history.nextRedo();
      if (!step) return;
      this.take(await apply(step.forward, this.panel));
      this.history.stepForward();
      this.say(`redone: ${describe(step.forward)}`);
      this.updateTools();
    });
  }

  // A module added from the modules folder, after the edits on their way: a
  // step like the others, undone by removing it (and the row it may have made).
  // Its refusal is the caller's to say.
  addModule(name) {
    const added = this.line.then(async () => {
      const before = this.panel;
      const after = await send('api/modules', { name });
      this.take(after);
      const gauge = after.gauges.find((g) => g.module === name);
      if (before && gauge) {
        const box = gauge.box;
        this.history.record({ forward: { kind: 'restore', gauge: gaugeRef(gauge), box, size: after.size },
          back: { kind: 'remove', gauge: gaugeRef(gauge), box, size: before.size } });
        this.updateTools();
      }
      return after;
    });
    this.line = added.catch(() => {});
    return added;
  }

  // A removal is undone by adding the gauge's module again, which only a
  // module of the modules folder can be: for any other, the designer is asked first.
  async removeSelected() {
    const gauge = this.selectedGauge();
    if (!gauge) return;
    const back = await canPutBack(gauge).catch(() => false);
    if (!back && !window.confirm(`${gauge.gauge}'s module is not one of the modules folder, so its removal cannot be ` +
      'undone, nor the steps before it. Remove it?')) return;
    this.select(null);
    await this.change({ kind: 'remove', gauge: gaugeRef(gauge) }, { back });
  }

  key(e) {
    if (!this.on || isTyping(e.target)) return;
    const command = e.ctrlKey || e.metaKey;
    const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
    if (command && key === 'z') {
      e.preventDefault();
      if (e.shiftKey) this.redo();
      else this.undo();
    } else if (command && key === 'y') {
      e.preventDefault();
      this.redo();
    } else if (key === 'Delete' || key === 'Backspace') {
      e.preventDefault();
      this.removeSelected();
    } else if (key === 'Escape') {
      if (this.gesture) this.cancel(null);
      else this.select(null);
    } else if (ARROWS[key] && !command) {
      const gauge = this.selectedGauge();
      if (!gauge) return;
      e.preventDefault();
      const step = e.shiftKey ? this.gridStep() : 1;
      const [dx, dy] = ARROWS[key];
      // A key held down nudges as one step.
      this.change({ kind: 'box', gauge: gaugeRef(gauge), by: [dx * step, dy * step] },
        { key: `nudge ${gauge.module}`, join: e.repeat });
    }
  }
}

function comesLast(change) {
  return `; ${change.gauge.gauge} now comes last in the panel's order`;
}
