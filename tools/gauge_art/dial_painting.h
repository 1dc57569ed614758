#pragma once
// Painting steps shared by the round dials: discs and rings, graduation marks,
// numerals and legends, screw heads. All take the colour to paint in.
#include <cairo.h>

#include <string>

#include "tools/gauge_art/dial_geometry.h"
#include "tools/gauge_art/fonts.h"
#include "tools/gauge_art/rgb_image.h"

void fill_disc(cairo_t* cr, Point centre, double radius, Rgb colour);
// A disc shaded by a linear gradient from top-left (light) to bottom-right (dark).
void fill_lit_disc(cairo_t* cr, Point centre, double radius, Rgb light, Rgb dark);
void stroke_circle(cairo_t* cr, Point centre, double radius, double width, Rgb colour);
void stroke_arc(cairo_t* cr, Point centre, double radius, double from_clock, double to_clock, double width,
                Rgb colour);

// A graduation mark along the radius whose outer end covers the tip pixel.
void stroke_mark(cairo_t* cr, Point centre, Point tip, double length, double width, Rgb colour);
void stroke_scale_mark(cairo_t* cr, const DialScale& scale, double value, double length, double width,
                       Rgb colour);

struct TextStyle {
  Typeface face;
  double pixel_size;
  Rgb colour;
  Hinting hinting = Hinting::none;
};

// Size of the text's ink, for the current font of cr.
struct InkSize {
  double width;
  double height;
};
InkSize ink_size(cairo_t* cr, const std::string& text, const TextStyle& style);

// Text whose ink box is centred on a point.
void show_text_centred(cairo_t* cr, const std::string& text, Point centre, const TextStyle& style);
// Text centred on the line from the dial centre through the outer point, its
// ink box's edge on that point (less the gap): a numeral just inside a mark.
void show_text_inside(cairo_t* cr, const std::string& text, Point dial_centre, Point outer_point, double gap,
                      const TextStyle& style);
// Text stretched so its ink fills the pixel box from (x0, y0) to (x1, y1), inclusive.
void show_text_in_box(cairo_t* cr, const std::string& text, int x0, int y0, int x1, int y1, Typeface face,
                      Rgb colour);
// Hinted text at the largest size whose ink fits the pixel box from (x0, y0)
// to (x1, y1) inclusive, centred in it: for legends only a few pixels tall.
void show_small_text_in_box(cairo_t* cr, const std::string& text, int x0, int y0, int x1, int y1, Typeface face,
                            Rgb colour);
// Text scaled evenly so its ink spans rows y0 to y1 inclusive, centred on centre_x.
void show_text_in_rows(cairo_t* cr, const std::string& text, double centre_x, int y0, int y1, Typeface face,
                       Rgb colour);
// Text along the bottom of a dial, upright, read left to right, its baseline on
// the circle of the given radius and its middle at the given direction.
void show_text_on_lower_arc(cairo_t* cr, const std::string& text, Point dial_centre, double baseline_radius,
                            double middle_clock, const TextStyle& style);

// A round slotted screw head, lit from the top left.
void draw_screw_head(cairo_t* cr, Point centre, double radius, double slot_clock);
