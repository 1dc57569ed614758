// The panel's paints as the server pushes them over a WebSocket, and for a
// page that asks (state), the panel's state beside them: the variables, the
// failures, the flight and the event log's latest entry, whenever they change.
// A closed or broken line is opened again by itself after a short wait that
// grows while the server stays away, asking for the changes since the last
// paint the page holds, so the page catches up.
import { get } from './api.js';
import { facts } from './facts.js';

const FIRST_WAIT_MS = 200;
const LONGEST_WAIT_MS = 2000;

export class PushStream {
  // since: the last paint the page holds (0: none); onMessage: each parsed
  // paint, in arrival order; onState: each state, when the page takes them;
  // onConnected: the line opened (true) or lost (false). scale: how many times
  // its size the panel is drawn for the page.
  // onExpired: the server closed the line for good, since the page's key was replaced.
  constructor({ since = () => 0, format = 'png', scale = () => 1, onMessage, onState, onConnected, onExpired }) {
    Object.assign(this, { since, format, scale, onMessage, onState, onConnected, onExpired });
    this.socket = null;
    this.connected = false;
    this.reconnects = 0;
    this.messages = 0;
    this.wait = FIRST_WAIT_MS;
    this.timer = null;
    this.running = false;
  }

  start() {
    if (this.running) return;
    this.running = true;
    this.open();
  }

  // A new line at once, e.g. when the page has lost track of the picture and
  // now asks for it whole.
  restart() {
    if (!this.running) return;
    clearTimeout(this.timer);
    const socket = this.socket;
    this.socket = null;
    if (socket) socket.close();
    this.setConnected(false);
    ++this.reconnects;
    this.open();
  }

  // Beside the page, so a panel's pages under /N/ take that panel's push.
  address() {
    const address = new URL('api/push', location.href);
    address.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
    const query = { since: String(this.since() || 0), format: this.format, scale: String(this.scale()) };
    if (this.onState) query.state = '1';
    address.search = new URLSearchParams(query).toString();
    return address.href;
  }

  open() {
    this.timer = null;
    const socket = new WebSocket(this.address());
    this.socket = socket;
    let opened = false;
    socket.addEventListener('open', () => {
      opened = true;
      if (socket === this.socket) this.setConnected(true);
    });
    socket.addEventListener('message', (event) => {
      if (socket !== this.socket) return;
      let message;
      try {
        message = JSON.parse(event.data);
      } catch {
        // A message missed would leave the picture wrong: start again from the last paint.
        socket.close();
        return;
      }
      this.wait = FIRST_WAIT_MS;
      ++this.messages;
      if (message.state) {
        if (this.onState) this.onState(message.state);
      } else {
        this.onMessage(message);
      }
    });
    // An error is followed by a close; either one ends this line, once.
    socket.addEventListener('error', () => this.lost(socket));
    socket.addEventListener('close', (event) => {
      if (event.code === facts.link_expired_close && socket === this.socket) return this.expire();
      if (!opened && socket === this.socket) this.expireIfRefused();
      this.lost(socket);
    });
  }

  // A line refused as it opens says nothing of why to the page: one whose key
  // was replaced while it was down (a tablet asleep) asks the API, which answers 401.
  async expireIfRefused() {
    try {
      await get('api/access');
    } catch (error) {
      // Else the server is away, or waits: the line is tried again as after any loss.
      if (error.status === 401 && this.running) this.expire();
    }
  }

  // No line again: the key the page holds opens none.
  expire() {
    this.running = false;
    clearTimeout(this.timer);
    this.setConnected(false);
    if (this.onExpired) this.onExpired();
  }

  lost(socket) {
    if (socket !== this.socket || this.timer !== null || !this.running) return;
    // Said even for a line that never opened (a server that refused it), so a
    // page that has not yet connected shows that it cannot.
    this.setConnected(false, true);
    if (socket.readyState !== WebSocket.CLOSED) socket.close();
    this.timer = setTimeout(() => {
      ++this.reconnects;
      this.open();
    }, this.wait);
    this.wait = Math.min(this.wait * 2, LONGEST_WAIT_MS);
  }

  setConnected(connected, always = false) {
    if (connected === this.connected && !always) return;
    this.connected = connected;
    if (this.onConnected) this.onConnected(connected);
  }
}
