// The session's steps of layout, to undo and redo. A step holds the change it
// made and the change that puts it back (layout_changes.js); the history only
// keeps them in order, and moves past a step once the server has taken it, so
// a refused undo can be tried again.
const MOST_STEPS = 1000;

export class LayoutHistory {
  constructor() {
    this.clear();
  }

  clear() {
    this.done = [];
    this.undone = [];
  }

  // A new step: what was undone before it can no longer be redone. A step that
  // nothing puts back (back: null) ends the history, since undoing past it
  // would give a layout there never was. A step that joins (a key held down)
  // becomes one with the step before when both have the same `key`.
  record({ forward, back, key = null, join = false }) {
    this.undone = [];
    if (!back) {
      this.done = [];
      return;
    }
    const last = this.done[this.done.length - 1];
    if (join && key !== null && last && last.key === key) {
      last.forward = forward;
      return;
    }
    this.done.push({ forward, back, key });
    if (this.done.length > MOST_STEPS) this.done.shift();
  }

  nextUndo() { return this.done[this.done.length - 1] ?? null; }
  nextRedo() { return this.undone[this.undone.length - 1] ?? null; }

  // The step next to undo (or redo) was taken by the server.
  stepBack() {
    const step = this.done.pop();
    // A step redone is never joined by the next.
    if (step) this.undone.push({ ...step, key: null });
  }

  stepForward() {
    const step = this.undone.pop();
    if (step) this.done.push(step);
  }
}
