#pragma once
// How the host draws a string element's text into its box.
//
// The record names a typeface, a weight and Windows text-layout flags but no
// size: the host sizes the text to the box, its em as tall as the box and no
// wider than the box at the record's character count (digits), so the size does
// not change with the value shown. "Arial" is drawn in Liberation Sans, a face
// of the same metrics (font_faces.h); weights of 600 and above are bold. The paper colour fills
// the box unless it is pure black, the colour key, which leaves the face below
// visible. Text is one line, clipped to the box, drawn in whole-pixel sizes
// without smoothing so that small digits stay crisp.
#include <cairo.h>

#include <string>

#include "host/inspect/record_view.h"

// Windows text-layout flags the host honours.
inline constexpr std::uint32_t kTextCentre = 0x01;
inline constexpr std::uint32_t kTextRight = 0x02;
inline constexpr std::uint32_t kTextVerticalCentre = 0x04;
inline constexpr std::uint32_t kTextBottom = 0x08;
inline constexpr std::uint32_t kTextSingleLine = 0x20;

// Draws in gauge coordinates on cr.
void draw_string_element(cairo_t* cr, const RecordView& element, const std::string& text);
