/*
 * Paints the parts of a gauge face on a cairo context: discs, arcs, marks, lettering and screws.
 * Shapes take clock directions, which are turned into points by the dial geometry or into cairo's
 * own angles. Text is measured first and then placed by its ink box, except along an arc, where
 * advances count. The routines set the colour, line and font state they need and mostly leave it
 * changed, so callers should not count on earlier settings.
 */
#include "tools/gauge_art/dial_painting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/gauge_art/canvas.h"

namespace {

constexpr double kPi = std::numbers::pi;

// cairo measures angles from the x axis, turning towards +y (clockwise on screen).
double cairo_angle(double clock_degrees) { return (clock_degrees - 90.0) * kPi / 180.0; }

void add_colour_stop(cairo_pattern_t* pattern, double offset, Rgb c) {
  cairo_pattern_add_color_stop_rgb(pattern, offset, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

void select(cairo_t* cr, const TextStyle& style) {
  use_typeface(cr, style.face, style.pixel_size, style.hinting);
  set_colour(cr, style.colour);
}

// Ink box of the text relative to the origin it is drawn from.
cairo_text_extents_t extents_of(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e;
}

}  // namespace

void fill_disc(cairo_t* cr, Point centre, double radius, Rgb colour) {
  // Drops any path left over; otherwise cairo_arc would join its start to the old current point
  // with a line.
  cairo_new_path(cr);
  cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * kPi);
  set_colour(cr, colour);
  cairo_fill(cr);
}

// The gradient runs between opposite corners of the square around the disc, so the light seems to
// come from the upper left. Before 0.15 and after 0.85 the end colours carry on flat.
void fill_lit_disc(cairo_t* cr, Point centre, double radius, Rgb light, Rgb dark) {
  cairo_pattern_t* gradient =
      cairo_pattern_create_linear(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
  add_colour_stop(gradient, 0.15, light);
  add_colour_stop(gradient, 0.85, dark);
  cairo_new_path(cr);
  cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * kPi);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

void stroke_circle(cairo_t* cr, Point centre, double radius, double width, Rgb colour) {
  cairo_new_path(cr);
  cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * kPi);
  cairo_set_line_width(cr, width);
  set_colour(cr, colour);
  cairo_stroke(cr);
}

// Runs clockwise from the first direction to the second, even past the top: cairo_arc raises an
// end angle that lies below the start by full turns. From 300 to 60 is thus a 120 degree arc over
// the top.
void stroke_arc(cairo_t* cr, Point centre, double radius, double from_clock, double to_clock, double width,
                Rgb colour) {
  cairo_new_path(cr);
  cairo_arc(cr, centre.x, centre.y, radius, cairo_angle(from_clock), cairo_angle(to_clock));
  cairo_set_line_width(cr, width);
  // Butt caps end the stroke exactly at the given angles.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  set_colour(cr, colour);
  cairo_stroke(cr);
}

// The tip is the centre of the outermost pixel, so the line starts half a pixel further out to
// cover it. With the tip at radius 50 and length 10 it runs from 50.5 to 40.5.
void stroke_mark(cairo_t* cr, Point centre, Point tip, double length, double width, Rgb colour) {
  const double angle = clock_angle(centre, tip);
  const double radius = distance(centre, tip);
  const Point outer = polar(centre, angle, radius + 0.5);
  const Point inner = polar(centre, angle, radius + 0.5 - length);
  cairo_new_path(cr);
  cairo_move_to(cr, outer.x, outer.y);
  cairo_line_to(cr, inner.x, inner.y);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  set_colour(cr, colour);
  cairo_stroke(cr);
}

void stroke_scale_mark(cairo_t* cr, const DialScale& scale, double value, double length, double width,
                       Rgb colour) {
  stroke_mark(cr, scale.centre(), scale.tip_at(value), length, width, colour);
}

InkSize ink_size(cairo_t* cr, const std::string& text, const TextStyle& style) {
  select(cr, style);
  const cairo_text_extents_t e = extents_of(cr, text);
  return {e.width, e.height};
}

// The bearings lead from the text origin to the ink's corner and are taken off to centre the ink
// itself. With centre x 50, bearing 1 and width 10 the origin is 44, and the ink runs from 45 to
// 55.
void show_text_centred(cairo_t* cr, const std::string& text, Point centre, const TextStyle& style) {
  select(cr, style);
  const cairo_text_extents_t e = extents_of(cr, text);
  cairo_new_path(cr);
  cairo_move_to(cr, centre.x - e.x_bearing - e.width / 2, centre.y - e.y_bearing - e.height / 2);
  cairo_show_text(cr, text.c_str());
}

// Puts the text inside the outer point so that its ink box ends gap short of it along the radius.
// At 90 degrees, ink 20 wide has a reach of 10; with the point at radius 60 and a gap of 4, the
// text is centred at 46 and its edge lies at 56. The 1e-9 tests avoid dividing by a direction
// component of almost zero.
void show_text_inside(cairo_t* cr, const std::string& text, Point dial_centre, Point outer_point, double gap,
                      const TextStyle& style) {
  const InkSize ink = ink_size(cr, text, style);
  const double angle = clock_angle(dial_centre, outer_point);
  const Point u = polar({0, 0}, angle, 1.0);
  // Distance from the ink box's centre to where a ray in direction u leaves it:
  // the outer point then lies on the box's edge, the box centred on the radius.
  const double reach = std::min(std::abs(u.x) > 1e-9 ? ink.width / 2 / std::abs(u.x) : 1e9,
                                std::abs(u.y) > 1e-9 ? ink.height / 2 / std::abs(u.y) : 1e9);
  const double radius = distance(dial_centre, outer_point) - gap - reach;
  show_text_centred(cr, text, polar(dial_centre, angle, radius), style);
}

// Stretches the text so its ink fills the box, with separate scales across and down, so letter
// shapes may be distorted. The corners are inclusive pixels: x from 10 to 29 is 20 wide, and ink
// 50 wide at size 100 then gets a scale of 0.4. The text must have ink, as its extents are
// divisors.
void show_text_in_box(cairo_t* cr, const std::string& text, int x0, int y0, int x1, int y1, Typeface face,
                      Rgb colour) {
  use_typeface(cr, face, 100.0);
  const cairo_text_extents_t e = extents_of(cr, text);
  const double sx = (x1 + 1 - x0) / e.width;
  const double sy = (y1 + 1 - y0) / e.height;
  cairo_matrix_t font_matrix;
  cairo_matrix_init_scale(&font_matrix, 100.0 * sx, 100.0 * sy);
  // Replaces the size of 100 used for measuring; a single font size could not hold two different
  // scales.
  cairo_set_font_matrix(cr, &font_matrix);
  set_colour(cr, colour);
  cairo_new_path(cr);
  // The bearings were measured at size 100, so they are scaled as well.
  cairo_move_to(cr, x0 - e.x_bearing * sx, y0 - e.y_bearing * sy);
  cairo_show_text(cr, text.c_str());
}

// Keeps the letters' proportions and looks for the largest hinted size that fits, instead of
// stretching. Sizes go up from 3 in quarter steps until the ink passes the box by more than half a
// pixel. If even 3 is too large, it is used all the same and the text overhangs.
void show_small_text_in_box(cairo_t* cr, const std::string& text, int x0, int y0, int x1, int y1, Typeface face,
                            Rgb colour) {
  const double box_width = x1 + 1 - x0, box_height = y1 + 1 - y0;
  TextStyle style{face, 3.0, colour, Hinting::full};
  for (double size = 3.0; size <= 4 * box_height; size += 0.25) {
    const InkSize ink = ink_size(cr, text, {face, size, colour, Hinting::full});
    if (ink.width > box_width + 0.5 || ink.height > box_height + 0.5) break;
    style.pixel_size = size;
  }
  // The search leaves the last size tried on the context, often the one that was too large, so the
  // chosen one is selected again.
  select(cr, style);
  const cairo_text_extents_t e = extents_of(cr, text);
  // Whole-pixel origin, so the hinted strokes stay on the pixel grid.
  const double left = std::round(x0 + (box_width - e.width) / 2 - e.x_bearing);
  const double baseline = std::round(y0 + (box_height - e.height) / 2 - e.y_bearing);
  cairo_new_path(cr);
  cairo_move_to(cr, left, baseline);
  cairo_show_text(cr, text.c_str());
}

// Fits the ink's height to the rows y0 to y1, both included, and lets the width follow. If the ink
// is 72 high at size 100, rows 10 to 27 are 18 high and give size 25.
void show_text_in_rows(cairo_t* cr, const std::string& text, double centre_x, int y0, int y1, Typeface face,
                       Rgb colour) {
  use_typeface(cr, face, 100.0);
  const cairo_text_extents_t unit = extents_of(cr, text);
  use_typeface(cr, face, 100.0 * (y1 + 1 - y0) / unit.height);
  // Measured again at the final size, since the placing needs the bearings and width that belong
  // to it.
  const cairo_text_extents_t e = extents_of(cr, text);
  set_colour(cr, colour);
  cairo_new_path(cr);
  cairo_move_to(cr, centre_x - e.x_bearing - e.width / 2, y0 - e.y_bearing);
  cairo_show_text(cr, text.c_str());
}

void show_text_on_lower_arc(cairo_t* cr, const std::string& text, Point dial_centre, double baseline_radius,
                            double middle_clock, const TextStyle& style) {
  select(cr, style);
  // Advances are used rather than ink widths, so spaces keep their room.
  const double total = extents_of(cr, text).x_advance;
  double along = -total / 2;  // arc length from the middle, read left to right
  // Goes byte by byte, and cairo expects UTF-8, so the text must be plain ASCII.
  for (const char ch : text) {
    const std::string glyph(1, ch);
    const double advance = extents_of(cr, glyph).x_advance;
    // Left of the bottom lies at larger clock angles: reading rightwards turns anticlockwise.
    const double angle = middle_clock - (along + advance / 2) / baseline_radius * 180.0 / kPi;
    // Where the middle of the glyph's baseline goes. Two letters of advance 10 at radius 100 start
    // with along = -10, which puts the first one 5 units, or about 2.9 degrees, clockwise of the
    // middle.
    const Point foot = polar(dial_centre, angle, baseline_radius);
    cairo_save(cr);
    cairo_translate(cr, foot.x, foot.y);
    // Turns the tops of the letters towards the dial centre: upright at clock 180, tilted 10
    // degrees clockwise at 190.
    cairo_rotate(cr, (angle + 180.0) * kPi / 180.0);
    cairo_new_path(cr);
    cairo_move_to(cr, -advance / 2, 0);
    cairo_show_text(cr, glyph.c_str());
    // Undoes the shift and turn, so the next glyph is placed in dial coordinates again.
    cairo_restore(cr);
    along += advance;
  }
}

// The dark disc goes first and is 0.6 larger, so a thin rim of it stays visible round the lit
// head. The slot joins two opposite points at 85 percent of the radius.
void draw_screw_head(cairo_t* cr, Point centre, double radius, double slot_clock) {
  fill_disc(cr, centre, radius + 0.6, {20, 20, 22});
  fill_lit_disc(cr, centre, radius, {200, 200, 204}, {70, 70, 76});
  const Point a = polar(centre, slot_clock, radius * 0.85);
  const Point b = polar(centre, slot_clock + 180.0, radius * 0.85);
  cairo_new_path(cr);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  // Keeps the slot at least one pixel wide on small screws: radius 2 would give 0.7, while radius
  // 4 gives 1.4.
  cairo_set_line_width(cr, std::max(1.0, radius * 0.35));
  set_colour(cr, {28, 28, 30});
  cairo_stroke(cr);
}
