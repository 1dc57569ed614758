/*
 * Paints the two bitmaps of the gauge. The dial is drawn with cairo on a canvas, case first, then
 * marks and numerals, then legends, and copied into the image at the end; the needle is set pixel
 * by pixel straight into its image. Marks and numerals get their angles from the same dial points
 * the needle's scale uses, so moving a point moves both together. The list at the end ties each
 * painter to its bitmap number, size and colours.
 */
#include "gauges/fuel_flow/art/fuel_flow_art.h"

#include <cmath>
#include <string>

#include "frame/bitmap_ids.h"
#include "gauges/fuel_flow/fuel_flow_dial.h"
#include "tools/gauge_art/canvas.h"
#include "tools/gauge_art/dial_painting.h"
#include "tools/gauge_art/pixel_shapes.h"

namespace {

constexpr Point kDialCentre = pixel_centre(fuel_flow_dial::kDialCentre);
constexpr Rgb kFace{16, 16, 24};
constexpr Rgb kMarkWhite{255, 255, 255};
constexpr Rgb kHubBlueGrey{52, 62, 78};
constexpr Rgb kHubRim{96, 108, 126};
constexpr Rgb kBaseDark{36, 42, 54};
constexpr double kLongMark = 16, kMiddleMark = 11, kShortMark = 7;

// The numbered marks 10 to 120 end on the needle's dial points for 100 to 1200.
DialScale fuel_flow_scale() {
  // The scale needs a start at 0 although no mark is drawn there.
  std::vector<ScaleAnchor> anchors = {anchor_at_pixel(kDialCentre, 0, fuel_flow_dial::kAt0)};
  double value = 0;
  // The sum is formed before the call, so the first tip gets 100 and the twelfth 1200. The tips
  // must therefore stay in rising order, 100 apart.
  for (const PixelPoint& tip : fuel_flow_dial::kNumberedMarkTips)
    anchors.push_back(anchor_at_pixel(kDialCentre, value += 100, tip));
  return DialScale(kDialCentre, anchors);
}

void draw_case(cairo_t* cr) {
  // Largest disc first: each later one covers the middle of the last and leaves a ring, 9 pixels
  // wide and then 4. The second disc has its light and dark colours the other way round from the
  // first.
  fill_lit_disc(cr, kDialCentre, 148, {78, 78, 84}, {26, 26, 30});
  fill_lit_disc(cr, kDialCentre, 139, {14, 14, 18}, {62, 62, 68});
  fill_disc(cr, kDialCentre, 135, kFace);
  constexpr Point kScrews[] = {{15, 15}, {287, 15}, {15, 287}, {287, 287}};
  double slot = 10;
  // The slot angle grows before each call, so the four screws get 50, 90, 130 and 170 and do not
  // look alike.
  for (const Point& screw : kScrews) draw_screw_head(cr, screw, 8.5, slot += 40);
}

void draw_graduation(cairo_t* cr) {
  const DialScale scale = fuel_flow_scale();
  // From the longer mark for 50 up to the 120 mark; nothing marks 0.
  for (int value = 50; value <= 1200; value += 10) {
    // The test for 100 must come first, as multiples of 100 are also multiples of 50: 100 gives a
    // long mark, 150 a middle one and 160 a short one.
    const double length = value % 100 == 0 ? kLongMark : value % 50 == 0 ? kMiddleMark : kShortMark;
    const double width = value % 100 == 0 ? 3.5 : value % 50 == 0 ? 2.5 : 1.6;
    stroke_scale_mark(cr, scale, value, length, width, kMarkWhite);
  }
  const TextStyle numeral{Typeface::sans_condensed_bold, 22, kMarkWhite};
  for (int tens = 10; tens <= 120; tens += 10) {
    // The numerals show tenths of the scale value, so "10" stands at 100. Each is set 4 pixels
    // inside the inner end of its long mark.
    const double value = tens * 10.0;
    const Point mark_foot = polar(kDialCentre, scale.angle_at(value), scale.tip_radius_at(value) - kLongMark);
    show_text_inside(cr, std::to_string(tens), kDialCentre, mark_foot, 4, numeral);
  }
}

void draw_legends(cairo_t* cr) {
  show_text_in_rows(cr, "FUEL FLOW", kDialCentre.x, 114, 125, Typeface::sans_bold, kMarkWhite);
  show_text_in_rows(cr, "PPH USED", kDialCentre.x, 186, 197, Typeface::sans_bold, kMarkWhite);
  show_text_in_rows(cr, "x 10", kDialCentre.x, 204, 215, Typeface::sans_bold, kMarkWhite);
}

}  // namespace

void draw_fuel_flow_dial(RgbImage& image) {
  Canvas canvas(image.width, image.height);
  cairo_t* cr = canvas.cr();
  draw_case(cr);
  draw_graduation(cr);
  draw_legends(cr);
  // The painting reaches the caller's image only here, so anything drawn on the canvas later would
  // be lost.
  image = canvas.image();
}

void draw_fuel_flow_needle(RgbImage& image) {
  // The hub fills columns 10 to 35 and rows 11 to 36, around the pivot (22, 22).
  constexpr Point kHubCentre{23.0, 24.0};
  auto on_hub = [&](int x, int y) { return disc_covers(kHubCentre, 13.0, x, y); };
  // From the hub to column 54 the base narrows to the blade's root height.
  paint_pixels(image, kBaseDark, [&](int x, int y) {
    // The 0.5 measures at the pixel's centre. Half the height falls from about 9.95 at column 23
    // to about 7.05 at column 54, which meets the blade's 7.0 without a step.
    const double half_height = 10.0 - 3.0 * (x + 0.5 - kHubCentre.x) / (55.0 - kHubCentre.x);
    return x >= 23 && x <= 54 && std::abs(y + 0.5 - kHubCentre.y) <= half_height;
  });
  // Painted after the base, so the hub hides the base's left end; the smaller disc on top then
  // leaves a rim 1.5 pixels wide.
  paint_pixels(image, kHubRim, on_hub);
  paint_pixels(image, kHubBlueGrey, [&](int x, int y) { return disc_covers(kHubCentre, 11.5, x, y); });
  // The blade: 14 rows tall at column 55, to its tip at column 124 on rows 23 and 24.
  const Blade blade{{55.0, 24.0}, {124.5, 24.0}, 7.0};
  // The limit at column 55 keeps white off the base and hub, which are already painted.
  paint_pixels(image, kWhite, [&](int x, int y) { return x >= 55 && blade_covers(blade, x, y); });
}

// The sizes must suit the fixed coordinates in the painters: the needle's tip, for one, needs
// column 124 of 125.
std::vector<ArtPiece> fuel_flow_art() {
  return {
      {kBackgroundBitmap, 302, 302, 8, draw_fuel_flow_dial, {kFace, kMarkWhite}},
      {kFirstElementBitmap, 125, 47, 8, draw_fuel_flow_needle, {kWhite, kHubBlueGrey, kHubRim, kBaseDark}},
  };
}
