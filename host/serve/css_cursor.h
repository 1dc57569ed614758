#pragma once
// The CSS cursor the page shows over a mouse region, by the region's cursor code:
// 1 steps up ("e-resize"), 2 steps down ("w-resize"), any other the default.
const char* css_cursor(int cursor);
