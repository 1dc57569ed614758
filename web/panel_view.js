// The panel, live: each pushed paint drawn as the boxes that changed, presses
// and releases of mouse, pen or touch in panel pixels, the region under the
// pointer, faulted gauges marked, and the simulator feed's state over the panel
// when one drives it. Only the canvas is needed; the other elements are shown
// when the page has them.
import { get, send, hex, element } from './api.js';
import { sourceNotice } from './facts.js';

const HOVER_INTERVAL_MS = 80;

const say = (element, text) => { if (element) element.textContent = text; };

// Lays a node over a box of the panel, in shares of the panel's size, so it
// follows the canvas however large it is shown.
export function placeOnPanel(node, [x, y, width, height], [panelWidth, panelHeight]) {
  const share = (value, whole) => `${(100 * value) / whole}%`;
  node.style.left = share(x, panelWidth);
  node.style.top = share(y, panelHeight);
  node.style.width = share(width, panelWidth);
  node.style.height = share(height, panelHeight);
}

// This page's own name for the server, so that what it holds, no other page's release lets go.
const PAGE = Array.from(crypto.getRandomValues(new Uint8Array(8)), (b) => b.toString(16).padStart(2, '0')).join('');

export class PanelView {
  // onLost: a pushed picture could not be drawn; the page asks for the panel
  // whole (the view's paint is then 0) and shows what comes after.
  constructor({ canvas, faults, feedMark, pointer, lastClick, onPress, onPaint, onLost }) {
    Object.assign(this, { canvas, faults, feedMark, pointer, lastClick, onPress, onPaint, onLost });
    this.context = canvas.getContext('2d');
    this.feed = null;
    this.paint = 0;
    this.panelSize = null;
    this.drawn = Promise.resolve();
    // Counts the times the picture was lost; messages that came before are not drawn.
    this.losses = 0;
    this.pressed = null;
    this.mouseLine = Promise.resolve();
    this.hoverAt = null;
    this.hoverBusy = false;
    this.presses = true;
    canvas.addEventListener('pointerdown', (e) => this.press(e));
    canvas.addEventListener('pointerup', (e) => this.release(e, this.isOver(e) ? this.point(e) : null));
    // A cancelled or lost pointer lets go where it was pressed.
    canvas.addEventListener('pointercancel', (e) => this.release(e, null));
    canvas.addEventListener('lostpointercapture', (e) => this.release(e, null));
    canvas.addEventListener('pointermove', (e) => { if (e.pointerType !== 'touch') this.hover(e); });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    window.addEventListener('blur', () => this.release(null, null));
  }

  setPanel(panel) {
    this.panelSize = panel.size;
    if (!this.faults) return;
    this.faults.replaceChildren();
    const mark = (gauge, className, text, title) => {
      const over = element('div', { className, textContent: text, title });
      placeOnPanel(over, gauge.box, panel.size);
      this.faults.append(over);
    };
    for (const gauge of panel.gauges) {
      if (gauge.fault) mark(gauge, 'fault', `module fault: ${gauge.fault}`, gauge.fault);
      // Its module file changed and the new one was refused: the old gauge runs on, marked with why.
      else if (gauge.reload_refused) mark(gauge, 'reload-refused', `not loaded again: ${gauge.reload_refused}`, gauge.reload_refused);
      // Nothing the simulator sends drives it, on a fed panel: dimmed, so nobody reads its needles.
      else if (gauge.unfed) mark(gauge, 'unfed', '', 'nothing the simulator sends drives this gauge');
    }
  }


  // One pushed message. Its pictures start decoding now, but messages are drawn
  // one after another in the order they came.
  show(message) {
    const losses = this.losses;
    const pictures = decode(message.boxes).then((list) => ({ list }), (error) => ({ error }));
    this.drawn = this.drawn.then(async () => {
      const { list, error } = await pictures;
      // After a picture that could not be drawn, only what comes after asking anew puts it right.
      if (losses !== this.losses) return;
      if (error) this.loseTrack(error);
      else this.draw(message, list);
    }).catch((error) => this.loseTrack(error));
    return this.drawn;
  }

  draw(message, pictures) {
    const [width, height] = message.size;
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    for (const { image, box } of pictures) {
      this.context.clearRect(box[0], box[1], box[2], box[3]);
      this.context.drawImage(image, box[0], box[1]);
    }
    this.paint = message.paint;
    this.showFeed(message.feed);
    if (pictures.length > 0 && this.onPaint) this.onPaint(message);
  }

  // The picture is no longer the server's: ask for it whole.
  loseTrack(error) {
    ++this.losses;
    this.paint = 0;
    say(this.pointer, `picture: ${error.message}`);
    if (this.onLost) this.onLost();
  }

  // Live: a small mark in the corner. Lost or not yet heard: over the whole
  // panel, since what it shows is then no longer the simulator's.
  showFeed(state) {
    if (!this.feedMark || (state ?? null) === this.feed) return;
    this.feed = state ?? null;
    this.feedMark.hidden = !state;
    this.feedMark.className = state ?? '';
    this.feedMark.textContent = state ? sourceNotice(state) ?? state : '';
  }

  // In panel pixels, whatever size the picture is drawn at and shown at.
  point(e) {
    const rect = this.canvas.getBoundingClientRect();
    const [width, height] = this.panelSize ?? [this.canvas.width, this.canvas.height];
    return {
      x: Math.floor((e.clientX - rect.left) * width / rect.width),
      y: Math.floor((e.clientY - rect.top) * height / rect.height),
    };
  }

  isOver(e) {
    const rect = this.canvas.getBoundingClientRect();
    return e.clientX >= rect.left && e.clientX < rect.right && e.clientY >= rect.top && e.clientY < rect.bottom;
  }

  // Whether the page's presses go to the gauges: a view's do not, nor does it ask what lies under the pointer.
  takePresses(presses) {
    this.presses = presses;
    this.canvas.classList.toggle('view-only', !presses);
  }

  press(e) {
    if (!this.presses || e.button !== 0 || !e.isPrimary) return;
    e.preventDefault();
    // A press whose release never came lets go first.
    if (this.pressed) this.release(null, null);
    // Captured, so the release comes here wherever the pointer goes meanwhile.
    try {
      this.canvas.setPointerCapture(e.pointerId);
    } catch {
      // No longer an active pointer: its release comes as any other's.
    }
    const at = this.point(e);
    this.pressed = { pointerId: e.pointerId, ...at };
    this.sendMouse({ action: 'press', ...at }).then((result) => {
      say(this.lastClick, describePress(at, result));
      if (this.onPress) this.onPress(result);
    }, (error) => say(this.lastClick, `press: ${error.message}`));
  }

  // at: where the pointer let go, or null for where it was pressed.
  release(e, at) {
    const pressed = this.pressed;
    if (!pressed || (e && e.pointerId !== pressed.pointerId)) return;
    this.pressed = null;
    const where = at ?? { x: pressed.x, y: pressed.y };
    this.sendMouse({ action: 'release', ...where }).then((result) => {
      if (result.repeated > 0 && this.lastClick) this.lastClick.textContent += `; held: ${result.repeated} repeats`;
    }, (error) => say(this.lastClick, `release: ${error.message}`));
  }

  // Presses and releases reach the server in the order they happened, so a
  // quick tap never lets go before it has pressed.
  sendMouse(body) {
    const answer = this.mouseLine.then(() => send('api/mouse', { ...body, page: PAGE }));
    this.mouseLine = answer.catch(() => {});
    return answer;
  }

  // The region under the pointer, asked for at most every HOVER_INTERVAL_MS.
  hover(e) {
    if (!this.presses) return;
    this.hoverAt = this.point(e);
    if (this.hoverBusy) return;
    this.hoverBusy = true;
    setTimeout(async () => {
      const at = this.hoverAt;
      try {
        const region = await get(`api/hover?x=${at.x}&y=${at.y}`);
        this.canvas.style.cursor = region.gauge >= 0 ? region.css_cursor : 'default';
        say(this.pointer, describeHover(at, region));
      } catch (error) {
        say(this.pointer, `hover: ${error.message}`);
      } finally {
        this.hoverBusy = false;
      }
    }, HOVER_INTERVAL_MS);
  }
}

// The boxes' pictures, decoded and ready to draw.
function decode(boxes) {
  return Promise.all(boxes.map(async (box) => {
    const image = new Image();
    image.src = `data:${box.type};base64,${box.data}`;
    await image.decode();
    return { image, box: box.box };
  }));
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
  if (result.not_sent) text += `; not sent to the simulator: ${result.not_sent}`;
  return text;
}
