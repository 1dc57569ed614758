/*
 * Returns string literals, so the caller has nothing to free.
 */
#include "host/serve/css_cursor.h"

const char* css_cursor(int cursor) {
  switch (cursor) {
    case 1: return "e-resize";
    case 2: return "w-resize";
    default: return "default";
  }
}
