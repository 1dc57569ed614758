/*
 * Paints the dial and needle bitmaps of the gauge. The dial is built up on a cairo canvas, from
 * case to graduation to lettering, and then replaces the image; the needle is set directly, pixel
 * by pixel. The needle's placement is also the centre of the dial, and its aiming points fix the
 * scale, so the printed marks stay in step with the needle.
 */
#include "gauges/oil_pressure/art/oil_pressure_art.h"

#include <string>

#include "frame/bitmap_ids.h"
#include "gauges/oil_pressure/oil_pressure_dial.h"
#include "tools/gauge_art/canvas.h"
#include "tools/gauge_art/dial_painting.h"
#include "tools/gauge_art/pixel_shapes.h"

namespace {

constexpr Point kDialCentre = pixel_centre(oil_pressure_dial::kNeedlePlacement);
constexpr Rgb kFace{28, 28, 28};
constexpr Rgb kMarkWhite{255, 255, 255};
constexpr Rgb kCounterweight{26, 26, 26};
constexpr Rgb kBladeGrey{211, 211, 211};
constexpr double kMajorMark = 15, kMinorMark = 8;

// Marks for 0, 20 and 50 end on the needle's dial points; the scale runs
// clockwise over the top, about 5.2 degrees per unit.
DialScale oil_scale() {
  // The lower ends, 0 and 50, lie level at either side; from 0 to 20 the scale turns about 103
  // degrees and from 20 to 50 about 156.
  return DialScale(kDialCentre, {anchor_at_pixel(kDialCentre, 0, oil_pressure_dial::kAt0),
                                 anchor_at_pixel(kDialCentre, 20, oil_pressure_dial::kAt20),
                                 anchor_at_pixel(kDialCentre, 50, oil_pressure_dial::kAt50)});
}

void draw_case(cairo_t* cr) {
  // Each smaller disc covers the middle of the one before, so the order from large to small is
  // what leaves the rings of the case visible.
  fill_disc(cr, kDialCentre, 123.5, {170, 170, 170});
  fill_lit_disc(cr, kDialCentre, 122, {140, 140, 140}, {50, 50, 50});
  fill_lit_disc(cr, kDialCentre, 114, {12, 12, 12}, {96, 96, 96});
  fill_disc(cr, kDialCentre, 112, kFace);
}

void draw_graduation(cairo_t* cr) {
  const DialScale scale = oil_scale();
  // Marks stand at even values only, and a multiple of 10 gets the long, wide form: 8 is minor, 10
  // is major.
  for (int value = 0; value <= 50; value += 2) {
    const bool major = value % 10 == 0;
    stroke_scale_mark(cr, scale, value, major ? kMajorMark : kMinorMark, major ? 3.5 : 2.0, kMarkWhite);
  }
  const TextStyle numeral{Typeface::sans_bold, 22, kMarkWhite};
  // The long marks at 10, 30 and 50 carry no numeral.
  for (const int value : {0, 20, 40}) {
    // The inner end of a long mark, 15 pixels in from its tip; the numeral is kept 5 pixels inside
    // that.
    const Point mark_foot = polar(kDialCentre, scale.angle_at(value), scale.tip_radius_at(value) - kMajorMark);
    show_text_inside(cr, std::to_string(value), kDialCentre, mark_foot, 5, numeral);
  }
}

void draw_legends(cairo_t* cr) {
  show_text_in_box(cr, "PSI", 114, 202, 139, 216, Typeface::sans_bold, kMarkWhite);
  show_text_on_lower_arc(cr, "OIL PRESSURE", kDialCentre, 106, 180, {Typeface::sans_bold, 10.5, {200, 200, 200}});
}

}  // namespace

// The case has to come first, since its discs would cover the marks and lettering.
void draw_oil_pressure_dial(RgbImage& image) {
  Canvas canvas(image.width, image.height);
  cairo_t* cr = canvas.cr();
  draw_case(cr);
  draw_graduation(cr);
  draw_legends(cr);
  image = canvas.image();
}

void draw_oil_pressure_needle(RgbImage& image) {
  // The centre line runs from the anchor (33, 7) to the tip (134, 8).
  constexpr Point kAnchor = pixel_centre(33, 7);
  // Three shapes joined: a round tail at the left, a bar six rows high, and a disc round the pivot
  // that hides where the bar ends.
  auto on_counterweight = [&](int x, int y) {
    const bool bar = x >= 6 && x <= 33 && y >= 5 && y <= 10;
    return disc_covers({7.0, 7.5}, 6.6, x, y) || disc_covers(kAnchor, 5.0, x, y) || bar;
  };
  paint_pixels(image, kCounterweight, on_counterweight);
  // The centre line drops one row over 101 columns, so at x = 38 it has moved by less than a
  // twentieth of a pixel. Starting the blade on that line keeps it pointing straight away from the
  // pivot.
  const Blade blade{{38.0, kAnchor.y + (38.0 - kAnchor.x) / 101.0}, pixel_centre(134, 8), 2.6};
  // Columns left of 38 stay with the counterweight; from there on the blade is painted over it.
  paint_pixels(image, kBladeGrey, [&](int x, int y) { return x >= 38 && blade_covers(blade, x, y); });
}

// The dial is an 8-bit bitmap and names its main colours; the 24-bit needle names none.
std::vector<ArtPiece> oil_pressure_art() {
  return {
      {kBackgroundBitmap, 250, 270, 8, draw_oil_pressure_dial, {kFace, kMarkWhite}},
      {kFirstElementBitmap, 135, 16, 24, draw_oil_pressure_needle, {}},
  };
}
