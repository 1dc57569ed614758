/*
 * Draws the dial and its two needles from the points in egt_dial.h, so the marks end where the
 * needles aim; moving a point there moves both. The dial is painted back to front on a canvas. The
 * needles are painted pixel by pixel from coverage tests, where later paint replaces earlier
 * paint.
 */
#include "gauges/egt/art/egt_art.h"

#include <string>

#include "frame/bitmap_ids.h"
#include "gauges/egt/egt_dial.h"
#include "tools/gauge_art/canvas.h"
#include "tools/gauge_art/dial_painting.h"
#include "tools/gauge_art/pixel_shapes.h"

namespace {

constexpr Point kDialCentre = pixel_centre(egt_dial::kMainNeedlePlacement);
constexpr Point kUnitsCentre = pixel_centre(egt_dial::kUnitsNeedlePlacement);
constexpr Rgb kFace{33, 33, 41};
constexpr Rgb kMarkWhite{255, 255, 255};
constexpr Rgb kBladeGrey{231, 231, 231};
constexpr Rgb kBladeEdge{72, 72, 76};
constexpr Rgb kPivotGrey{66, 66, 66};
constexpr Rgb kHubDark{44, 44, 50};
constexpr Rgb kHubRim{170, 170, 176};

constexpr double kLongMark = 15, kShortMark = 8;

// The marks for 0, 600, 1000 and 1200 end on the needle's dial points and the
// auxiliary point; the others follow between them, about 23 degrees per 100.
DialScale main_scale() {
  return DialScale(kDialCentre, {anchor_at_pixel(kDialCentre, 0, egt_dial::kMainAt0),
                                 anchor_at_pixel(kDialCentre, 600, egt_dial::kMainAt600),
                                 anchor_at_pixel(kDialCentre, 1000, egt_dial::kMainAt1000),
                                 anchor_at_pixel(kDialCentre, 1200, egt_dial::kMainAt1200)});
}

// Ten marks one every 36 degrees; the top and bottom ones end on the units
// needle's dial points for 0 and 50.
constexpr double kUnitsTipRadius = egt_dial::kUnitsAt50.y - egt_dial::kUnitsNeedlePlacement.y;

// Each disc leaves a ring of the one before it visible: 1.5, 8 and 2 pixels wide. The outermost
// just reaches the right edge of the 283 columns.
void draw_case(cairo_t* cr) {
  fill_disc(cr, kDialCentre, 140.5, {200, 200, 206});
  fill_lit_disc(cr, kDialCentre, 139, {150, 150, 156}, {62, 62, 68});
  fill_lit_disc(cr, kDialCentre, 131, {20, 20, 24}, {110, 110, 116});
  fill_disc(cr, kDialCentre, 129, kFace);
}

void draw_main_scale(cairo_t* cr) {
  const DialScale scale = main_scale();
  for (int value = 0; value <= 1200; value += 50) {
    // Marks stand every 50 degrees, with the long ones on the hundreds.
    const bool long_mark = value % 100 == 0;
    stroke_scale_mark(cr, scale, value, long_mark ? kLongMark : kShortMark, long_mark ? 3.5 : 2.5, kMarkWhite);
  }
  const TextStyle numeral{Typeface::sans_bold, 18, kMarkWhite};
  for (int hundreds = 1; hundreds <= 12; ++hundreds) {
    const double value = hundreds * 100.0;
    // The mark tips do not lie on one circle: 600 ends about 126 pixels from the centre, 1000 at
    // 120. Each numeral is therefore placed from its own mark's foot, 105 pixels out for 1000.
    const Point mark_foot = polar(kDialCentre, scale.angle_at(value), scale.tip_radius_at(value) - kLongMark);
    show_text_inside(cr, std::to_string(hundreds), kDialCentre, mark_foot, 4, numeral);
  }
}

void draw_knob_and_legend(cairo_t* cr) {
  // With radius 25 about row 141 the knob begins near row 116, just below the legend's last row,
  // 111.
  fill_lit_disc(cr, kDialCentre, 25, {70, 70, 78}, {8, 8, 10});
  fill_disc(cr, kDialCentre, 22.5, {18, 18, 22});
  show_text_in_rows(cr, "TEMP", kDialCentre.x, 71, 88, Typeface::sans_bold, kMarkWhite);
  show_text_in_rows(cr, "\u00b0C x 100", kDialCentre.x - 4, 96, 111, Typeface::sans_condensed_bold, kMarkWhite);
}

// Each step stands for ten degrees of temperature. Step 5 lies at 180 degrees, 43 pixels below the
// pivot, which is the point the needle aims at for 50. Numerals go on the even steps only.
void draw_units_dial(cairo_t* cr) {
  fill_disc(cr, kUnitsCentre, kUnitsTipRadius + 3, {26, 26, 33});
  stroke_circle(cr, kUnitsCentre, kUnitsTipRadius + 3, 1.2, {90, 90, 98});
  const TextStyle numeral{Typeface::sans_bold, 12, kMarkWhite};
  for (int step = 0; step < 10; ++step) {
    const double angle = step * 36.0;
    const Point tip = pixel_centre(egt_dial::kUnitsAt0);
    stroke_mark(cr, kUnitsCentre, step == 0 ? tip : polar(kUnitsCentre, angle, kUnitsTipRadius), 7, 2.5, kMarkWhite);
    if (step % 2 == 0)
      show_text_inside(cr, std::to_string(step), kUnitsCentre, polar(kUnitsCentre, angle, kUnitsTipRadius - 7), 3,
                       numeral);
  }
  fill_disc(cr, kUnitsCentre, 6, {18, 18, 22});
}

}  // namespace

void draw_egt_dial(RgbImage& image) {
  Canvas canvas(image.width, image.height);
  cairo_t* cr = canvas.cr();
  // The case has to come first, because its face disc of radius 129 would paint over the scales.
  draw_case(cr);
  draw_units_dial(cr);
  draw_main_scale(cr);
  draw_knob_and_legend(cr);
  image = canvas.image();
}

void draw_egt_main_needle(RgbImage& image) {
  // Full height at column 25, to the tip (118, 6) on the pivot's row.
  const Blade blade{{25.0, 6.5}, pixel_centre(118, 6), 6.5};
  // The limits on y make rows outside the 13-row picture count as uncovered when the edge is
  // looked for.
  auto on_blade = [&](int x, int y) { return x >= 25 && y >= 0 && y < 13 && blade_covers(blade, x, y); };
  paint_pixels(image, kBladeGrey, on_blade);
  paint_shape_edge(image, kBladeEdge, [&](int x, int y) { return y != 6 && on_blade(x, y); });
  // The pivot pixel is the needle's anchor in egt_records.cpp, so the two must move together. It
  // stands apart from the blade, which starts at column 25.
  image.at(0, 6) = kPivotGrey;
}

void draw_egt_units_needle(RgbImage& image) {
  constexpr Point kHubCentre{6.0, 5.5};
  auto on_hub = [&](int x, int y) { return ellipse_covers(kHubCentre, 5.0, 3.6, x, y); };
  paint_pixels(image, kHubDark, on_hub);
  for (int y = 0; y < image.height; ++y)  // the light rim on the hub's left side
    for (int x = 0; x < 6; ++x)
      if (on_hub(x, y) && !on_hub(x - 1, y)) image.at(x, y) = kHubRim;
  // The hub ellipse ends at column 10 and the blade starts at column 12; this short bar closes the
  // gap between them.
  paint_pixels(image, kHubDark, [](int x, int y) { return x == 11 && y >= 4 && y <= 6; });
  const Blade blade{{12.0, 5.5}, pixel_centre(35, 5), 3.5};
  paint_pixels(image, kBladeGrey, [&](int x, int y) { return x >= 12 && blade_covers(blade, x, y); });
  // Painted after the hub, which would otherwise cover it; (8, 5) is also this needle's anchor in
  // egt_records.cpp.
  image.at(8, 5) = kHubRim;  // the pivot
}

std::vector<ArtPiece> egt_art() {
  return {
      {kBackgroundBitmap, 283, 284, 8, draw_egt_dial, {kFace, kMarkWhite}},
      {kFirstElementBitmap, 119, 13, 8, draw_egt_main_needle, {kBladeGrey, kBladeEdge, kPivotGrey}},
      {kSecondElementBitmap, 36, 12, 8, draw_egt_units_needle, {kBladeGrey, kHubDark, kHubRim}},
  };
}
