// The recorded flight on a timeline: play, pause, and scrub to any moment.
import { get, send } from './api.js';

export class Flight {
  constructor({ box, name, play, pause, time, clock }, report) {
    Object.assign(this, { box, name, play, pause, time, clock, report });
    this.scrubbing = false;
    play.addEventListener('click', () => this.command({ action: 'play' }));
    pause.addEventListener('click', () => this.command({ action: 'pause' }));
    time.addEventListener('input', () => {
      this.scrubbing = true;
      this.command({ action: 'seek', time: Number(time.value) });
    });
    time.addEventListener('change', () => { this.scrubbing = false; });
  }

  async command(body) {
    try {
      this.show(await send('api/flight', body));
    } catch (error) {
      this.report(error.message);
    }
  }

  async refresh() {
    this.show(await get('api/flight'));
  }

  // Where the flight is, as the push brings it: the rest stays as it was.
  showPosition(position) {
    if (position && this.flight) this.show({ ...this.flight, ...position });
  }

  show(flight) {
    this.flight = flight;
    this.box.hidden = !flight.available;
    if (!flight.available) return;
    this.name.textContent = flight.name;
    this.time.min = flight.start;
    this.time.max = flight.end;
    if (!this.scrubbing) this.time.value = flight.time;
    this.clock.textContent = `${flight.time.toFixed(2)} s of ${flight.end.toFixed(2)} s${flight.playing ? ', playing' : ''}`;
    this.play.disabled = flight.playing;
    this.pause.disabled = !flight.playing;
  }
}
