// What drives the panel, said small in a corner: the simulator's feed in its
// state, a recorded flight, or no one; and when the line to the server is down.
import { sourceMark } from './facts.js';

const TOLD_MS = 4000;

export class SourceMark {
  constructor(element) {
    this.element = element;
    this.source = null;
    this.connected = false;
    this.told = null;
    this.toldTimer = null;
  }

  setSource(source) {
    this.source = source ?? null;
    this.update();
  }

  setConnected(connected) {
    this.connected = connected;
    this.update();
  }

  // A word on what just happened, said over the state for a few seconds.
  tell(text) {
    this.told = text;
    clearTimeout(this.toldTimer);
    this.toldTimer = setTimeout(() => {
      this.told = null;
      this.update();
    }, TOLD_MS);
    this.update();
  }

  // For good: the page's key was replaced, and its link opens nothing now.
  expire() {
    this.expired = true;
    this.update();
  }

  update() {
    const state = this.expired ? 'expired' : this.connected ? this.source : 'offline';
    this.element.hidden = !state && !this.told;
    this.element.className = this.told ? 'told' : state ?? '';
    this.element.textContent = this.told ?? (state ? sourceMark(state) ?? state : '');
  }
}
