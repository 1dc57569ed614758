// What the pages need to know of the server, asked of it once as a page loads
// (GET /api/facts) rather than written again here.
import { get } from './api.js';

export const facts = await get('api/facts');

// A scale to ask the panel's pictures at: within the server's bounds, to its step.
export function pageScale(wanted) {
  const { least, most, step } = facts.scale;
  return Math.min(most, Math.max(least, Math.round(wanted / step) * step));
}

// What drives the panel, in a few words for a corner, or said over the panel where a page says more.
export const sourceMark = (source) => facts.sources[source]?.mark;
export const sourceNotice = (source) => facts.sources[source]?.notice;
