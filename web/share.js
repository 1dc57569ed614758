// Share a display: this panel's display link and its QR code, for a tablet's
// camera, the other roles' links, and a button per role that replaces its key,
// closing the pages that hold the old one.
import { get, send, element } from './api.js';

export class Share {
  constructor({ box, links, picture, message }) {
    Object.assign(this, { box, links, picture, message });
  }

  async refresh() {
    this.show(await get('api/share'));
  }

  show(share) {
    this.links.replaceChildren();
    for (const { role, link, may } of share.links) {
      const item = element('li', {}, element('strong', { textContent: role }), ` (${may}): `,
        element('a', { href: link, textContent: link, target: '_blank', rel: 'noreferrer' }));
      if (share.keys) {
        const rotate = element('button', { textContent: 'new key' });
        rotate.addEventListener('click', () => this.rotate(role, share));
        item.append(' ', rotate);
      }
      this.links.append(item);
    }
    // Asked anew, so the picture follows a new key.
    this.picture.src = `api/share/display.png?t=${Date.now()}`;
    if (!share.keys) this.message.textContent = 'This server serves this machine alone: its links need no key.';
  }

  async rotate(role, before) {
    try {
      const after = await send('api/share/rotate', { role });
      this.message.textContent = `A new ${role} key: the pages that held the old one were closed.`;
      // This page held the old workbench key: it goes on with the new one, where
      // it is (the links name the server's own address, not a proxy's or another name).
      if (role === 'workbench') {
        const key = new URL(after.links.find((l) => l.role === 'workbench').link).searchParams.get('key');
        location.href = `?${new URLSearchParams({ key })}`;
        return;
      }
      this.show(after);
    } catch (error) {
      this.message.textContent = error.message;
      this.show(before);
    }
  }
}
