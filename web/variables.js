// A control for every variable the panel's gauges read: a slider over the range
// their scales give, the value itself, the presets of each gauge, and a sweep.
import { get, send, numberText, element } from './api.js';
import { facts } from './facts.js';

export class Variables {
  constructor(body, report) {
    this.body = body;
    this.report = report;
    this.rows = new Map();
    this.key = '';
  }

  // The rows are made again only when what they offer changed, so a field
  // being typed in keeps its text; else only the values are shown.
  async load() {
    const reply = await get('api/variables');
    const key = JSON.stringify(reply.variables.map((v) => [v.id, v.readers, v.low, v.high, v.presets]));
    if (key !== this.key) {
      this.key = key;
      this.body.replaceChildren();
      this.rows.clear();
      for (const variable of reply.variables) this.body.append(this.row(variable));
    } else {
      for (const variable of reply.variables) this.show(variable);
    }
    this.showSweep(reply.sweep);
  }

  row(variable) {
    const step = (variable.high - variable.low) / 1000 || 1;
    const slider = element('input', { type: 'range', min: variable.low, max: variable.high, step, value: 0 });
    const number = element('input', { type: 'text', size: 9, value: numberText(variable.value) });
    slider.id = `variable-${variable.id}-slider`;
    number.id = `variable-${variable.id}`;
    const set = (value) => send('api/variables', { id: variable.id, value }).catch((e) => this.report(e.message));
    slider.addEventListener('input', () => { number.value = slider.value; set(Number(slider.value)); });
    number.addEventListener('change', () => {
      const text = number.value.trim();
      set(['nan', 'inf', '-inf'].includes(text) ? text : Number(text));
    });
    const presets = element('select', {}, element('option', { value: '', textContent: 'preset…' }));
    for (const preset of variable.presets)
      presets.append(element('option', { value: JSON.stringify(preset.value), textContent: `${preset.label} (${numberText(preset.value)})` }));
    presets.addEventListener('change', () => {
      if (presets.value === '') return;
      const value = JSON.parse(presets.value);
      set(value);
      presets.value = '';
    });
    // Where the value comes from: the simulator (fed), its last word (held), the host (unfed), or the page (set).
    const source = element('span', { className: 'source' });
    const sweep = element('button', { textContent: 'sweep' });
    sweep.addEventListener('click', () => this.toggleSweep(variable, sweep));
    const readers = variable.readers.map((r) => `${r.name} (${r.range_from})`).join(', ');
    const name = element('td', {}, element('strong', { textContent: variable.name ?? '' }), ` ${variable.id}`);
    const tr = element('tr', {},
      name,
      element('td', { textContent: readers }),
      element('td', {}, slider, ' ', number, element('span', { className: 'unit', textContent: variable.unit ? ` ${variable.unit}` : '' }),
        ' ', source),
      element('td', {}, presets),
      element('td', {}, sweep));
    this.rows.set(variable.id, { slider, number, sweep, source, variable });
    this.show(variable);
    return tr;
  }

  async toggleSweep(variable, button) {
    try {
      if (button.textContent === 'stop') {
        this.showSweep((await send('api/sweep', undefined, 'DELETE')).sweep);
      } else {
        this.showSweep(await send('api/sweep', { id: variable.id, from: variable.low, to: variable.high, seconds: facts.sweep_seconds }));
      }
    } catch (error) {
      this.report(error.message);
    }
  }

  showSweep(sweep) {
    for (const [id, row] of this.rows) row.sweep.textContent = sweep && sweep.id === id ? 'stop' : 'sweep';
  }

  show(variable) {
    const row = this.rows.get(variable.id);
    if (!row) return;
    if (document.activeElement !== row.number) row.number.value = numberText(variable.value);
    if (document.activeElement !== row.slider && typeof variable.value === 'number') row.slider.value = variable.value;
    if (variable.source) {
      row.source.textContent = variable.source;
      row.source.className = `source ${variable.source}`;
    }
  }

  // The values as the simulation holds them now, pushed as clicks, the flight and sweeps move them.
  showValues(values, sweep) {
    for (const value of values) this.show(value);
    this.showSweep(sweep);
  }
}
