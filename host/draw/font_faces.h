#pragma once
// The faces the host draws text in, loaded from their files so that pictures do
// not depend on the machine's font configuration. Liberation Sans has the
// metrics of "Arial", the only typeface the gauges name.
#include <cairo.h>

cairo_font_face_t* liberation_sans(bool bold);
