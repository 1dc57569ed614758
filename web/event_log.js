// The event log, live: key events, service calls, violations and module faults,
// filtered by gauge and by kind.
import { get, element } from './api.js';
import { facts } from './facts.js';

const KEPT = 500;
// Services every gauge calls every round; shown only when asked for.
const ROUND_SERVICES = new Set(facts.round_services);

export class EventLog {
  constructor({ list, gauge, rounds, services, events, violations, clear }, names) {
    Object.assign(this, { list, gauge, rounds, services, events, violations });
    this.names = names;
    this.since = 0;
    gauge.addEventListener('change', () => this.restart());
    for (const box of [rounds, services, events, violations]) box.addEventListener('change', () => this.restart());
    clear.addEventListener('click', () => this.list.replaceChildren());
  }

  setGauges(gauges) {
    const chosen = this.gauge.value;
    this.gauge.replaceChildren(element('option', { value: '-1', textContent: 'every gauge' }));
    for (const g of gauges) this.gauge.append(element('option', { value: String(g.index), textContent: `${g.index}: ${g.gauge}` }));
    this.gauge.value = [...this.gauge.options].some((o) => o.value === chosen) ? chosen : '-1';
  }

  // From a little before the latest entry, with the filters now set.
  async restart(last) {
    if (last === undefined) last = (await get('api/panel')).events;
    this.list.replaceChildren();
    this.since = Math.max(0, last - facts.events_per_request);
    await this.refresh();
  }

  shows(entry) {
    if (entry.kind === 'service') return this.services.checked && (this.rounds.checked || !ROUND_SERVICES.has(entry.name));
    if (entry.kind === 'event') return this.events.checked;
    return this.violations.checked;
  }

  async refresh() {
    const reply = await get(`api/events?since=${this.since}&gauge=${this.gauge.value}`);
    this.since = reply.last;
    const atBottom = this.list.scrollTop + this.list.clientHeight >= this.list.scrollHeight - 4;
    for (const entry of reply.events) {
      if (!this.shows(entry)) continue;
      const args = Object.entries(entry.args).map(([k, v]) => `${k}=${v}`).join(' ');
      const item = element('li', { className: entry.kind, value: entry.sequence,
        textContent: `${this.names(entry.gauge)}: ${entry.kind} ${entry.name}${args ? ' ' + args : ''}` });
      this.list.append(item);
    }
    while (this.list.childElementCount > KEPT) this.list.firstElementChild.remove();
    if (atBottom) this.list.scrollTop = this.list.scrollHeight;
  }
}
