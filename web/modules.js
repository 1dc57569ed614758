// The modules of the server's folder; any one not on the panel can be added.
import { get, element } from './api.js';

export class Modules {
  // add: adds a module, answering the panel. The panel's gauges change with
  // it, and the page then lists the modules again (refresh).
  constructor(list, message, add) {
    Object.assign(this, { list, message, addModule: add });
  }

  async refresh() {
    const reply = await get('api/modules');
    this.list.replaceChildren();
    for (const module of reply.modules) {
      const add = element('button', { textContent: module.on_panel ? 'on the panel' : 'add', disabled: module.on_panel });
      add.addEventListener('click', () => this.add(module.name, add));
      this.list.append(element('li', {}, `${module.name} `, add));
    }
    if (reply.modules.length === 0) this.message.textContent = 'No modules in the folder.';
  }

  async add(name, button) {
    button.disabled = true;
    this.message.textContent = `adding ${name}…`;
    try {
      await this.addModule(name);
      this.message.textContent = `${name} added.`;
    } catch (error) {
      this.message.textContent = error.message;
      // Refused: the list as the folder has it now, its button back.
      await this.refresh();
    }
  }
}
