// The indicator's bezel: a rounded square with an inset outline, four screws,
// a darker recess, and the navy disc the sphere and ring are laid over.
#include <numbers>

#include "gauges/adi/art/adi_art.h"
#include "gauges/adi/art/adi_colours.h"
#include "tools/gauge_art/canvas.h"
#include "tools/gauge_art/dial_painting.h"
#include "tools/gauge_art/pixel_shapes.h"

namespace {

// The bezel covers columns 6 to 136 and rows 7 to 131.
constexpr double kLeft = 6, kTop = 7, kRight = 137, kBottom = 132, kCorner = 14;
constexpr Point kRecessCentre = pixel_centre(72, 75);  // where the sphere and ring sit
constexpr Point kNavyCentre = pixel_centre(72, 70);
constexpr double kNavyRadius = 40.5;  // 81 pixels across

void rounded_square(cairo_t* cr, double inset, double corner) {
  constexpr double kPi = std::numbers::pi;
  const double l = kLeft + inset, t = kTop + inset, r = kRight - inset, b = kBottom - inset;
  cairo_new_path(cr);
  cairo_arc(cr, r - corner, t + corner, corner, -kPi / 2, 0);
  cairo_arc(cr, r - corner, b - corner, corner, 0, kPi / 2);
  cairo_arc(cr, l + corner, b - corner, corner, kPi / 2, kPi);
  cairo_arc(cr, l + corner, t + corner, corner, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void draw_bezel(cairo_t* cr) {
  rounded_square(cr, 0, kCorner);
  set_colour(cr, {58, 58, 62});
  cairo_fill(cr);
  rounded_square(cr, 2.5, kCorner - 2.5);
  cairo_set_line_width(cr, 1.0);
  set_colour(cr, {160, 160, 166});
  cairo_stroke(cr);
  const Point screws[] = {{kLeft + 10, kTop + 10}, {kRight - 10, kTop + 10}, {kLeft + 10, kBottom - 10},
                          {kRight - 10, kBottom - 10}};
  double slot = 40;
  for (const Point& screw : screws) draw_screw_head(cr, screw, 4.2, slot += 45);
}

void draw_recess(cairo_t* cr) {
  fill_lit_disc(cr, kRecessCentre, 52, {22, 22, 25}, {88, 88, 94});
  fill_disc(cr, kRecessCentre, 50, {30, 30, 33});
}

// Small white marks for bank angles 10, 20, 30 and 60 either side of the top,
// just outside the ring, where its sky pointer reads against them.
void draw_bank_marks(cairo_t* cr) {
  constexpr double kAngles[] = {-60, -30, -20, -10, 10, 20, 30, 60};
  for (const double angle : kAngles) {
    const bool long_mark = angle == -30 || angle == 30 || angle == -60 || angle == 60;
    stroke_mark(cr, kRecessCentre, polar(kRecessCentre, angle, 52.5), long_mark ? 5.5 : 3.5, 1.6, {235, 235, 235});
  }
  // The zero index: a small white triangle pointing down at the ring's pointer.
  cairo_new_path(cr);
  cairo_move_to(cr, kRecessCentre.x, kRecessCentre.y - 47.5);
  cairo_line_to(cr, kRecessCentre.x - 3, kRecessCentre.y - 52.5);
  cairo_line_to(cr, kRecessCentre.x + 3, kRecessCentre.y - 52.5);
  cairo_close_path(cr);
  set_colour(cr, {235, 235, 235});
  cairo_fill(cr);
}

}  // namespace

void draw_adi_background(RgbImage& image) {
  Canvas canvas(image.width, image.height);
  cairo_t* cr = canvas.cr();
  draw_bezel(cr);
  draw_recess(cr);
  draw_bank_marks(cr);
  image = canvas.image();
  // The navy disc is set pixel by pixel so its colour stays exact to the edge.
  paint_pixels(image, kAdiNavy, [](int x, int y) { return disc_covers(kNavyCentre, kNavyRadius, x, y); });
}
