// The selected gauge looked into: its records as the static decoder reads them,
// what the host computed for each element, its bitmaps, and its mouse regions
// drawn over its picture on the panel.
import { get, hex, numberText, element } from './api.js';

export class Inspector {
  constructor({ select, regions, container }, panelCanvas) {
    Object.assign(this, { select, regions, container, panelCanvas });
    this.gauge = 0;
    this.gauges = 0;
    this.records = null;
    select.addEventListener('change', () => this.choose(Number(select.value)));
    regions.addEventListener('change', () => this.drawPicture());
  }

  setGauges(gauges) {
    this.gauges = gauges.length;
    this.select.replaceChildren();
    for (const g of gauges) this.select.append(element('option', { value: String(g.index), textContent: `${g.index}: ${g.gauge}` }));
    if (this.gauge >= gauges.length) this.gauge = 0;
    this.select.value = String(this.gauge);
  }

  async choose(index) {
    this.gauge = index;
    // A panel made from nothing has no gauge to look into yet.
    if (this.gauges === 0) {
      this.records = null;
      this.container.replaceChildren();
      return;
    }
    this.select.value = String(index);
    this.records = await get(`api/gauges/${index}/records`);
    this.render();
  }

  render() {
    const r = this.records;
    this.picture = element('canvas', { id: 'inspect-picture' });
    const parts = [this.picture];
    if (r.fault) parts.push(element('p', { className: 'shown-failed', textContent: `module fault: ${r.fault}` }));
    if (r.error) parts.push(element('p', { className: 'shown-failed', textContent: r.error }));
    if (r.file) {
      parts.push(element('p', { textContent:
        `${r.GaugeDescriptor.name}: ${r.file.format}, ${r.file.machine}; ${r.elements.length} elements, ${r.bitmaps.length} bitmaps` }));
      parts.push(this.elementsTable());
      parts.push(this.regionsTable());
      const bitmaps = element('div');
      for (const b of r.bitmaps)
        bitmaps.append(element('figure', {},
          element('img', { src: `api/gauges/${this.gauge}/bitmaps/${b.id}.png`, alt: `bitmap ${b.id}`, title: `bitmap ${b.id}`,
            // Small bitmaps enlarged, pixel for pixel, so they can be seen.
            width: b.width * Math.max(1, Math.min(8, Math.floor(64 / Math.max(b.width, b.height)))) }),
          element('figcaption', { textContent: `${b.id}: ${b.width}×${b.height}, ${b.bits_per_pixel} bpp` })));
      parts.push(element('h2', { textContent: 'Bitmaps' }), bitmaps);
    }
    parts.push(element('details', {}, element('summary', { textContent: 'Records as JSON' }),
      element('pre', { textContent: JSON.stringify(r, null, 2) })));
    this.container.replaceChildren(...parts);
    this.drawPicture();
  }

  elementsTable() {
    const body = element('tbody');
    for (const e of this.records.elements) {
      const state = this.records.state[e.index] || {};
      let now = '';
      if (state.value !== undefined) now += `value ${numberText(state.value)} `;
      if (state.angle !== undefined) now += `angle ${numberText(state.angle)}° `;
      if (state.text !== undefined) now += `text "${state.text}" `;
      if (state.picture !== undefined) now += `picture ${state.picture} `;
      if (state.sprite) now += `shift ${numberText(state.sprite.horizontal)}, ${numberText(state.sprite.vertical)} turn ${numberText(state.sprite.turn)} `;
      if (state.failure) now += `failed: ${state.failure}`;
      const input = e.input_variable ? e.input_variable.variable_id
        : ['horizontal', 'vertical', 'turn'].filter((g) => e[`${g}_group`]).map((g) => `${g} ${e[`${g}_group`].input_variable.variable_id}`).join(', ');
      const scale = e.scale_table ? `${e.scale_table.length} points, ${numberText(e.scale_table[0].value)}…${numberText(e.scale_table[e.scale_table.length - 1].value)}` : '';
      const failures = e.failure_list ? e.failure_list.filter((f) => f.system !== 0).map((f) => `${f.system}→${f.response}`).join(' ') : '';
      body.append(element('tr', {}, ...[e.index, e.kind_name, e.bitmap_id, input ?? '', scale, failures, now]
        .map((text) => element('td', { textContent: String(text) }))));
    }
    return element('table', { className: 'grid' },
      element('thead', {}, element('tr', {}, ...['#', 'kind', 'bitmap', 'input', 'scale', 'failures', 'now'].map((h) => element('th', { textContent: h })))),
      body);
  }

  regionsTable() {
    const body = element('tbody');
    for (const region of this.records.mouse_regions || [])
      body.append(element('tr', {}, ...[region.kind_name, region.box.join(', '), region.cursor,
        region.help_text ? `${hex(region.help_text)} (${region.help_text})` : '', region.event_flags,
        region.key_event ? `${region.key_event} (${hex(region.key_event)})` : '', region.handler ?? '']
        .map((text) => element('td', { textContent: String(text) }))));
    return element('table', { className: 'grid' },
      element('thead', {}, element('tr', {}, ...['region', 'box', 'cursor', 'help text', 'event bits', 'key event', 'handler'].map((h) => element('th', { textContent: h })))),
      body);
  }

  // The gauge as the panel shows it, twice its size there, with its regions.
  drawPicture() {
    if (!this.records || !this.picture) return;
    const [x, y, width, height] = this.records.panel_box;
    const [ownWidth, ownHeight] = this.records.own_size;
    const zoom = 2;
    this.picture.width = width * zoom;
    this.picture.height = height * zoom;
    const cx = this.picture.getContext('2d');
    cx.imageSmoothingEnabled = false;
    cx.drawImage(this.panelCanvas, x, y, width, height, 0, 0, width * zoom, height * zoom);
    if (!this.regions.checked) return;
    const sx = width * zoom / ownWidth, sy = height * zoom / ownHeight;
    for (const region of this.records.mouse_regions || []) {
      if (region.kind_name !== 'parent' && region.kind_name !== 'child') continue;
      let [rx, ry, rw, rh] = region.box;
      if (region.kind_name === 'parent' && rw === 0 && rh === 0) [rx, ry, rw, rh] = [0, 0, ownWidth, ownHeight];
      cx.strokeStyle = region.kind_name === 'child' ? '#ffd000' : '#40c0ff';
      cx.lineWidth = 2;
      cx.strokeRect(rx * sx + 1, ry * sy + 1, rw * sx - 2, rh * sy - 2);
    }
  }

  // Keeps the picture and the element states current.
  async refresh() {
    if (!this.records) return;
    const records = await get(`api/gauges/${this.gauge}/records`);
    const changed = JSON.stringify(records.state) !== JSON.stringify(this.records.state) || records.fault !== this.records.fault;
    this.records = records;
    if (changed) this.render();
    else this.drawPicture();
  }
}
