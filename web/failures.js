// A toggle per failed system, with every element it fails and how each responds.
import { get, send, element } from './api.js';

export class Failures {
  constructor(container, report) {
    this.container = container;
    this.report = report;
    this.key = '';
    this.systems = new Map();
    // Toggles sent and not yet answered, and toggles ever sent: a refresh asked
    // for before a toggle would otherwise put the old state back.
    this.pending = 0;
    this.sent = 0;
  }

  async refresh() {
    const sent = this.sent;
    const reply = await get('api/failures');
    if (this.pending === 0 && sent === this.sent) this.show(reply);
  }

  // As the push brings them; a toggle on its way is not undone by a state made before it.
  showPushed(reply) {
    if (this.pending === 0) this.show(reply);
  }

  show(reply) {
    const key = JSON.stringify(reply.systems.map((s) => [s.system, s.elements.map((e) => [e.gauge_name, e.element])]));
    if (key !== this.key) this.build(reply);
    for (const system of reply.systems) {
      const shown = this.systems.get(system.system);
      shown.toggle.checked = system.failed_here;
      shown.byFlight.textContent = system.failed_by_flight ? ' (failed by the flight)'
        : system.failed_by_feed ? ' (failed: the feed is lost)' : '';
      system.elements.forEach((e, i) => {
        shown.responses[i].textContent = e.shown;
        shown.responses[i].className = e.shown === 'none' ? '' : 'shown-failed';
      });
    }
  }

  build(reply) {
    this.key = JSON.stringify(reply.systems.map((s) => [s.system, s.elements.map((e) => [e.gauge_name, e.element])]));
    this.container.replaceChildren();
    this.systems.clear();
    for (const system of reply.systems) {
      const toggle = element('input', { type: 'checkbox' });
      toggle.id = `fail-${system.system}`;
      toggle.addEventListener('change', async () => {
        this.pending += 1;
        this.sent += 1;
        try {
          const reply = await send('api/failures', { system: system.system, failed: toggle.checked });
          if (this.pending === 1) this.show(reply);
        } catch (error) {
          this.report(error.message);
        } finally {
          this.pending -= 1;
        }
      });
      const byFlight = element('span');
      const list = element('ul');
      const responses = [];
      for (const e of system.elements) {
        const response = element('span');
        responses.push(response);
        list.append(element('li', {},
          `${e.gauge_name}, element ${e.element} (${e.kind}): ${e.response_name} (response ${e.response}); shows `, response));
      }
      this.systems.set(system.system, { toggle, byFlight, responses });
      this.container.append(element('div', { className: 'failure-system' },
        element('label', {}, toggle, ` fail system ${system.system}`), byFlight, list));
    }
  }
}
