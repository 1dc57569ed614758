#include "gauges/epr/art/epr_art.h"

#include <string>

#include "frame/bitmap_ids.h"
#include "gauges/epr/epr_dial.h"
#include "tools/gauge_art/canvas.h"
#include "tools/gauge_art/dial_painting.h"
#include "tools/gauge_art/pixel_shapes.h"

namespace {

constexpr Point kDialCentre = pixel_centre(epr_dial::kNeedlePlacement);
constexpr Rgb kFace{22, 22, 26};
constexpr Rgb kMarkWhite{255, 255, 255};

constexpr Rgb kTailSlate{57, 65, 82};
constexpr Rgb kHubSpot{32, 41, 65};
constexpr Rgb kBladeEdge{106, 115, 123};

// The marks for 0, 4 and 8 end on the needle's dial points. Past 8 the host turns
// the needle on at the rate between 4 and 8, so 9 stands where the needle points
// at 900 (about 326 degrees); the scale closes back on the 0 mark at 1000.
DialScale epr_scale() {
  const ScaleAnchor zero = anchor_at_pixel(kDialCentre, 0, epr_dial::kAt0);
  const ScaleAnchor four = anchor_at_pixel(kDialCentre, 400, epr_dial::kAt400);
  const ScaleAnchor eight = anchor_at_pixel(kDialCentre, 800, epr_dial::kAt800);
  const ScaleAnchor nine{900, eight.clock_degrees + (eight.clock_degrees - four.clock_degrees) / 4, 120.0};
  return DialScale(kDialCentre, {zero, four, eight, nine, {1000, zero.clock_degrees, zero.radius}});
}

void draw_case(cairo_t* cr) {
  fill_lit_disc(cr, kDialCentre, 148, {92, 92, 98}, {30, 30, 34});
  fill_lit_disc(cr, kDialCentre, 141, {24, 24, 28}, {70, 70, 76});
  fill_disc(cr, kDialCentre, 136, kFace);
  constexpr Point kScrews[] = {{15, 15}, {287, 15}, {15, 287}, {287, 287}};
  double slot = 20;
  for (const Point& screw : kScrews) draw_screw_head(cr, screw, 8.5, slot += 35);
}

void draw_graduation(cairo_t* cr, const DialScale& scale) {
  for (int value = 0; value < 1000; value += 20) {
    const bool major = value % 100 == 0;
    stroke_scale_mark(cr, scale, value, major ? 16 : 8, major ? 3.5 : 2.0, kMarkWhite);
  }
  const TextStyle numeral{Typeface::sans_bold, 25, kMarkWhite};
  for (int digit = 0; digit <= 9; ++digit) {
    const double value = digit * 100.0;
    const Point mark_foot = polar(kDialCentre, scale.angle_at(value), scale.tip_radius_at(value) - 16);
    show_text_inside(cr, std::to_string(digit), kDialCentre, mark_foot, 5, numeral);
  }
}

void draw_legend(cairo_t* cr) {
  show_text_in_rows(cr, "FF", kDialCentre.x, 102, 119, Typeface::sans_bold, kMarkWhite);
  show_text_in_rows(cr, "PPH", kDialCentre.x, 162, 179, Typeface::sans_bold, kMarkWhite);
  show_text_in_rows(cr, "X100", kDialCentre.x, 186, 203, Typeface::sans_bold, kMarkWhite);
}

bool tail_covers(int x, int y) {
  if (y < 2 || y > 14 || x > 17) return false;
  return x >= 7 || disc_covers({6.5, 8.5}, 6.6, x, y);  // rounded at the left end
}

bool hub_spot_covers(int x, int y) {
  const bool corner = (x == 1 || x == 5) && (y == 6 || y == 10);
  return x >= 1 && x <= 5 && y >= 6 && y <= 10 && !corner;
}

}  // namespace

void draw_epr_dial(RgbImage& image) {
  Canvas canvas(image.width, image.height);
  cairo_t* cr = canvas.cr();
  draw_case(cr);
  draw_graduation(cr, epr_scale());
  draw_legend(cr);
  image = canvas.image();
}

void draw_epr_needle(RgbImage& image) {
  // Centre line on row 8, through the anchor (6, 8) and the tip (111, 8).
  const Blade blade{{18.0, 8.5}, pixel_centre(111, 8), 3.6};
  auto on_blade = [&](int x, int y) { return x >= 18 && blade_covers(blade, x, y); };
  paint_pixels(image, kWhite, on_blade);
  // Outlining the whole needle leaves the blade's root open where it joins the
  // tail; the tail, painted after, keeps no outline of its own.
  paint_shape_edge(image, kBladeEdge, [&](int x, int y) { return on_blade(x, y) || tail_covers(x, y); });
  paint_pixels(image, kTailSlate, tail_covers);
  paint_pixels(image, kHubSpot, hub_spot_covers);
}

std::vector<ArtPiece> epr_art() {
  return {
      {kBackgroundBitmap, 302, 302, 8, draw_epr_dial, {kFace, kMarkWhite}},
      {kFirstElementBitmap, 112, 17, 8, draw_epr_needle, {kWhite, kTailSlate, kHubSpot, kBladeEdge}},
  };
}
