// What drives the panel, said small in a corner: the simulator's feed in its
// state, a recorded flight, or no one; and when the line to the server is down.
const TEXTS = {
  live: 'live',
  lost: 'feed lost',
  waiting: 'waiting for the simulator',
  replaying: 'replaying a flight',
  manual: 'manual',
  offline: 'no connection to the host',
};

export class SourceMark {
  constructor(element) {
    this.element = element;
    this.source = null;
    this.connected = false;
  }

  setSource(source) {
    this.source = source ?? null;
    this.update();
  }

  setConnected(connected) {
    this.connected = connected;
    this.update();
  }

  update() {
    const state = this.connected ? this.source : 'offline';
    this.element.hidden = !state;
    this.element.className = state ?? '';
    this.element.textContent = TEXTS[state] ?? state ?? '';
  }
}
