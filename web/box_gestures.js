// Where a dragged gauge's box comes to rest, in panel pixels: moved, or resized
// by a corner, with its edges snapped to the other gauges' edges (and the
// panel's) when near one, else to the grid, so gauges line up without the
// designer aiming to the pixel. Boxes are [x, y, width, height].

// The smallest side a resize leaves, so the frame keeps handles to grab.
export const LEAST_SIDE = 8;

// The edges a box may snap to along one axis (0: x, 1: y): those of the other
// boxes and of the panel.
export function edgesOf(others, panelSize, axis) {
  const edges = [0, panelSize[axis]];
  for (const box of others) edges.push(box[axis], box[axis] + box[axis + 2]);
  return edges;
}

// The nearest edge within `distance` of `value`, or null.
function nearestEdge(value, edges, distance) {
  let best = null;
  for (const edge of edges)
    if (Math.abs(edge - value) <= distance && (best === null || Math.abs(edge - value) < Math.abs(best - value))) best = edge;
  return best;
}

const onGrid = (value, grid) => Math.round(value / grid) * grid;

// A span [start, start + length) moved: either end onto a near edge (the
// nearer wins), else its start onto the grid.
export function snapSpan(start, length, edges, grid, distance) {
  const before = nearestEdge(start, edges, distance);
  const after = nearestEdge(start + length, edges, distance);
  const shiftBefore = before === null ? Infinity : before - start;
  const shiftAfter = after === null ? Infinity : after - (start + length);
  if (Number.isFinite(shiftBefore) || Number.isFinite(shiftAfter))
    return Math.round(start + (Math.abs(shiftBefore) <= Math.abs(shiftAfter) ? shiftBefore : shiftAfter));
  return onGrid(start, grid);
}

// One edge dragged alone, as a corner drags two: onto a near edge, else the grid.
export function snapEdge(value, edges, grid, distance) {
  return nearestEdge(value, edges, distance) ?? onGrid(value, grid);
}

// snap: { others: the other gauges' boxes, panelSize, grid, distance }.
export function movedBox(box, dx, dy, snap) {
  const [x, y, width, height] = box;
  return [
    snapSpan(x + dx, width, edgesOf(snap.others, snap.panelSize, 0), snap.grid, snap.distance),
    snapSpan(y + dy, height, edgesOf(snap.others, snap.panelSize, 1), snap.grid, snap.distance),
    width, height,
  ];
}

// The box with `corner` ('nw', 'ne', 'sw' or 'se') dragged by dx, dy, the
// opposite corner staying. keepShape holds the box's width to height: the side
// that grew the more (or shrank the less) leads, so the corner follows the
// pointer's farther reach, and the other side follows it unsnapped.
export function resizedBox(box, corner, dx, dy, keepShape, snap) {
  const [x, y, width, height] = box;
  const west = corner.includes('w');
  const north = corner.includes('n');
  const fixedX = west ? x + width : x;
  const fixedY = north ? y + height : y;
  const movingX = snapEdge((west ? x : x + width) + dx, edgesOf(snap.others, snap.panelSize, 0), snap.grid, snap.distance);
  const movingY = snapEdge((north ? y : y + height) + dy, edgesOf(snap.others, snap.panelSize, 1), snap.grid, snap.distance);
  let newWidth = Math.max(LEAST_SIDE, west ? fixedX - movingX : movingX - fixedX);
  let newHeight = Math.max(LEAST_SIDE, north ? fixedY - movingY : movingY - fixedY);
  if (keepShape) {
    if (newWidth / width >= newHeight / height) newHeight = Math.max(LEAST_SIDE, Math.round(newWidth * height / width));
    else newWidth = Math.max(LEAST_SIDE, Math.round(newHeight * width / height));
  }
  return [west ? fixedX - newWidth : fixedX, north ? fixedY - newHeight : fixedY, newWidth, newHeight];
}

export const sameBox = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);
