#pragma once
// The typefaces of the artwork, loaded from their files rather than through
// font matching, so every build draws the same glyphs.
#include <cairo.h>

enum class Typeface { sans, sans_bold, sans_condensed, sans_condensed_bold };

// Selects the face on cr with outlines unhinted and grey anti-aliasing.
void use_typeface(cairo_t* cr, Typeface face, double pixel_size);
