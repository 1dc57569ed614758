#pragma once
// The typefaces of the artwork, loaded from their files rather than through
// font matching, so every build draws the same glyphs.
#include <cairo.h>

enum class Typeface { sans, sans_bold, sans_condensed, sans_condensed_bold };

// Unhinted outlines keep the shapes true at dial sizes; hinting snaps the
// strokes of tiny legends to whole pixels so they stay legible.
enum class Hinting { none, full };

// Selects the face on cr with grey anti-aliasing.
void use_typeface(cairo_t* cr, Typeface face, double pixel_size, Hinting hinting = Hinting::none);
