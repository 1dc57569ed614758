// The panel's file: which it is and whether the layout has changes it lacks;
// saving to it, or as a new file beside it; and, when the file changed on disk
// since it was read (or the name saved as is taken), the designer's choice:
// read the file again in place of the layout, or overwrite it.
import { send } from './api.js';

const CONFLICT = 409;

export class PanelFile {
  // whenSettled: waits for the edits on their way, so a save holds them all;
  // onSaved and onReloaded: the panel's file or layout changed on the server.
  constructor({ file, save, saveAs, name, conflict, conflictText, reload, overwrite, keep, message },
    { whenSettled, onSaved, onReloaded }) {
    Object.assign(this, { file, conflict, conflictText, reload, message, whenSettled, onSaved, onReloaded });
    this.pending = null;
    save.addEventListener('click', () => this.save({}));
    saveAs.addEventListener('click', () => this.saveAs(name.value.trim()));
    name.addEventListener('keydown', (e) => { if (e.key === 'Enter') this.saveAs(name.value.trim()); });
    overwrite.addEventListener('click', () => this.save({ ...this.pending, overwrite: true }));
    reload.addEventListener('click', () => this.readAgain());
    keep.addEventListener('click', () => this.choose(null));
  }

  show(panel) {
    this.file.textContent = panel.unsaved ? `${panel.file} (unsaved changes)` : panel.file;
    this.file.classList.toggle('unsaved', panel.unsaved);
  }

  saveAs(name) {
    if (!name) {
      this.message.textContent = 'Name the new file, e.g. cockpit.json.';
      return;
    }
    this.save({ as: name.endsWith('.json') ? name : `${name}.json` });
  }

  async save(body) {
    this.choose(null);
    this.message.textContent = 'saving…';
    try {
      await this.whenSettled();
      const { saved } = await send('api/panel/save', body);
      this.message.textContent = `Saved to ${saved}.`;
      await this.onSaved();
    } catch (error) {
      if (error.status === CONFLICT) {
        this.message.textContent = '';
        this.choose(body, error.message);
      } else {
        this.message.textContent = `not saved: ${error.message}`;
      }
    }
  }

  // The choice a conflict leaves, or none (body null). A name saved as that is
  // taken can only be overwritten: there is nothing of it to read again.
  choose(body, text = '') {
    this.pending = body;
    this.conflict.hidden = body === null;
    this.conflictText.textContent = text;
    this.reload.hidden = body === null || body.as !== undefined;
  }

  async readAgain() {
    this.choose(null);
    try {
      await this.whenSettled();
      const panel = await send('api/panel/reload', {});
      this.message.textContent = `Read ${panel.file} again; the steps before can no longer be undone.`;
      await this.onReloaded(panel);
    } catch (error) {
      this.message.textContent = `not read again: ${error.message}`;
    }
  }
}
