// The panel, live: each paint as the boxes that changed, mouse presses and releases
// in panel pixels, the region under the pointer, faulted gauges marked, and the
// simulator feed's state over the panel when one drives it.
import { get, send, hex } from './api.js';

const HOVER_INTERVAL_MS = 80;
const FEED_TEXTS = {
  live: 'live from the simulator',
  lost: 'feed lost: the last values are held',
  waiting: 'waiting for the simulator',
};

export class PanelView {
  constructor({ canvas, faults, feedMark, pointer, lastClick, onPress, onPaint }) {
    this.canvas = canvas;
    this.feedMark = feedMark;
    this.feed = null;
    this.context = canvas.getContext('2d');
    this.faults = faults;
    this.pointer = pointer;
    this.lastClick = lastClick;
    this.onPress = onPress;
    this.onPaint = onPaint;
    this.paint = 0;
    this.cadence = 18;
    this.pressed = null;
    this.hoverAt = null;
    this.hoverBusy = false;
    canvas.addEventListener('mousedown', (e) => this.press(e));
    window.addEventListener('mouseup', (e) => this.release(e));
    canvas.addEventListener('mousemove', (e) => this.hover(e));
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    window.addEventListener('blur', () => this.release(null));
  }

  setPanel(panel) {
    this.cadence = panel.cadence;
    this.faults.replaceChildren();
    for (const gauge of panel.gauges) {
      if (!gauge.fault) continue;
      const [x, y, width, height] = gauge.box;
      const mark = document.createElement('div');
      mark.className = 'fault';
      mark.style.left = `${x}px`;
      mark.style.top = `${y}px`;
      mark.style.width = `${width}px`;
      mark.style.height = `${height}px`;
      mark.textContent = `module fault: ${gauge.fault}`;
      mark.title = gauge.fault;
      this.faults.append(mark);
    }
  }

  // Asks for the boxes changed since the last paint shown, at the panel's cadence.
  async run() {
    for (;;) {
      const started = performance.now();
      try {
        await this.update();
      } catch (error) {
        this.pointer.textContent = `picture: ${error.message}`;
      }
      const wait = 1000 / this.cadence - (performance.now() - started);
      await new Promise((resolve) => setTimeout(resolve, Math.max(wait, 5)));
    }
  }

  async update() {
    const reply = await get(`/api/changes?since=${this.paint}`);
    const [width, height] = reply.size;
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    const pictures = await Promise.all(reply.boxes.map(async (box) => {
      const image = new Image();
      image.src = `data:${box.type};base64,${box.data}`;
      await image.decode();
      return { image, box: box.box };
    }));
    for (const { image, box } of pictures) {
      this.context.clearRect(box[0], box[1], box[2], box[3]);
      this.context.drawImage(image, box[0], box[1]);
    }
    this.paint = reply.paint;
    this.showFeed(reply.feed);
    if (pictures.length > 0 && this.onPaint) this.onPaint(reply);
  }

  // Live: a small mark in the corner. Lost or not yet heard: over the whole
  // panel, since what it shows is then no longer the simulator's.
  showFeed(state) {
    if (state === this.feed) return;
    this.feed = state ?? null;
    this.feedMark.hidden = !state;
    this.feedMark.className = state ?? '';
    this.feedMark.textContent = FEED_TEXTS[state] ?? '';
  }

  point(e) {
    const rect = this.canvas.getBoundingClientRect();
    return {
      x: Math.floor((e.clientX - rect.left) * this.canvas.width / rect.width),
      y: Math.floor((e.clientY - rect.top) * this.canvas.height / rect.height),
    };
  }

  async press(e) {
    if (e.button !== 0) return;
    e.preventDefault();
    const at = this.point(e);
    this.pressed = at;
    try {
      const result = await send('/api/mouse', { action: 'press', ...at });
      this.lastClick.textContent = describePress(at, result);
      if (this.onPress) this.onPress(result);
    } catch (error) {
      this.lastClick.textContent = `press: ${error.message}`;
    }
  }

  async release(e) {
    if (!this.pressed) return;
    const at = e && e.target === this.canvas ? this.point(e) : this.pressed;
    this.pressed = null;
    try {
      const result = await send('/api/mouse', { action: 'release', ...at });
      if (result.repeated > 0) this.lastClick.textContent += `; held: ${result.repeated} repeats`;
    } catch (error) {
      this.lastClick.textContent = `release: ${error.message}`;
    }
  }

  // The region under the pointer, asked for at most every HOVER_INTERVAL_MS.
  hover(e) {
    this.hoverAt = this.point(e);
    if (this.hoverBusy) return;
    this.hoverBusy = true;
    setTimeout(async () => {
      const at = this.hoverAt;
      try {
        const region = await get(`/api/hover?x=${at.x}&y=${at.y}`);
        this.canvas.style.cursor = region.gauge >= 0 ? region.css_cursor : 'default';
        this.pointer.textContent = describeHover(at, region);
      } catch (error) {
        this.pointer.textContent = `hover: ${error.message}`;
      } finally {
        this.hoverBusy = false;
      }
    }, HOVER_INTERVAL_MS);
  }
}

function describeHover(at, region) {
  if (region.gauge < 0) return `(${at.x}, ${at.y}): no gauge`;
  let text = `(${at.x}, ${at.y}): ${region.gauge_name} at (${region.gauge_x}, ${region.gauge_y})`;
  if (region.fault) return `${text}: faulted`;
  if (region.help_text) text += `, help text ${hex(region.help_text)} (${region.help_text})`;
  if (region.region >= 0) text += `, region ${region.region}, cursor ${region.cursor} (${region.css_cursor})`;
  return text;
}

function describePress(at, result) {
  if (result.gauge < 0) return `press at (${at.x}, ${at.y}): no gauge`;
  let text = `press at (${at.x}, ${at.y}): ${result.gauge_name} at (${result.gauge_x}, ${result.gauge_y}): ${result.action ?? 'faulted'}`;
  if (result.key_event) text += ` ${result.key_event.id} (${hex(result.key_event.id)}) value ${result.key_event.value}`;
  if (result.handler_result !== undefined) text += `, handler returned ${result.handler_result}`;
  if (result.repeats) text += ', repeats while held';
  return text;
}
