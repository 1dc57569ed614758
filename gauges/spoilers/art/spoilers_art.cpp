/*
 * Paints the indicator's dial and needle bitmaps. The dial goes onto a cairo canvas in layers,
 * case, coloured arcs, labels, then legend and hub, and is copied to the image when complete; the
 * needle comes from a small table of row lengths. Labels and arc radii are worked out from the
 * points the needle aims at, but the angles of the arcs are fixed numbers that must be changed by
 * hand if those points move.
 */
#include "gauges/spoilers/art/spoilers_art.h"

#include "frame/bitmap_ids.h"
#include "gauges/spoilers/spoiler_dial.h"
#include "tools/gauge_art/canvas.h"
#include "tools/gauge_art/dial_painting.h"

namespace {

constexpr Point kDialCentre = pixel_centre(spoiler_dial::kNeedlePlacement);
constexpr double kRimOuter = 42.0;
constexpr double kFaceRadius = 38.5;
constexpr Rgb kFace{50, 50, 55};
constexpr Rgb kLabelWhite{245, 245, 245};

// Pairs a label with its own aiming point, so its place does not depend on its order in the list.
struct DialLabel {
  const char* text;
  PixelPoint dial_point;  // where the needle aims: the label's outer edge
};

constexpr DialLabel kLabels[] = {
    {"IN", spoiler_dial::kIn},   {"25", spoiler_dial::kAt25},     {"50", spoiler_dial::kAt50},
    {"75", spoiler_dial::kAt75}, {"FULL", spoiler_dial::kFull},
};

void draw_case(cairo_t* cr) {
  // The dark disc is one pixel larger than the face drawn over it, which leaves a thin line
  // between rim and face.
  fill_lit_disc(cr, kDialCentre, kRimOuter, {205, 205, 210}, {95, 95, 102});
  fill_disc(cr, kDialCentre, kFaceRadius + 1.0, {28, 28, 31});
  fill_disc(cr, kDialCentre, kFaceRadius, kFace);
  constexpr Point kScrews[] = {{6, 6}, {82, 6}, {6, 80}, {82, 80}};
  double slot = 30;
  // The slots stand at 80, 130, 180 and 230, as the angle grows before each call.
  for (const Point& screw : kScrews) draw_screw_head(cr, screw, 3.6, slot += 50);
}

void draw_coloured_arcs(cairo_t* cr) {
  // Through the dial points of IN and FULL, at their own distance from the centre.
  const double green_radius = distance(kDialCentre, pixel_centre(spoiler_dial::kIn));
  const double red_radius = distance(kDialCentre, pixel_centre(spoiler_dial::kFull));
  // Clockwise from the top, IN lies at about 326 degrees, near the middle of the green arc, and
  // FULL at about 220, where the red arc ends. The two points are about 32 and 34 pixels from the
  // centre, hence two radii.
  stroke_arc(cr, kDialCentre, green_radius, 317, 336, 2.5, {40, 200, 70});
  stroke_arc(cr, kDialCentre, red_radius, 187, 220, 2.5, {225, 45, 40});
}

void draw_labels(cairo_t* cr) {
  for (const DialLabel& label : kLabels) {
    const TextStyle style{Typeface::sans_condensed_bold, 9.5, kLabelWhite};
    // The outer edge of the ink touches the far side of the dial point's pixel.
    const Point dial_point = pixel_centre(label.dial_point);
    // The dial point is turned into an angle and a distance so that the text can be pushed outward
    // along the same ray; the gap is 0 because the label should touch that point.
    show_text_inside(cr, label.text, kDialCentre, polar(kDialCentre, clock_angle(kDialCentre, dial_point),
                                                          distance(kDialCentre, dial_point) + 0.4),
                     0.0, style);
  }
}

void draw_legend_and_hub(cairo_t* cr) {
  const TextStyle legend{Typeface::sans_condensed, 6.5, {200, 200, 205}};
  const InkSize ink = ink_size(cr, "Spoilers %", legend);
  // The text is centred on the point given, so half its measured width is taken off to put its
  // right edge 5 pixels left of the centre. With ink 30 wide it runs from 35 to 5 pixels left,
  // clear of the hub's radius of 3.5.
  show_text_centred(cr, "Spoilers %", {kDialCentre.x - 5 - ink.width / 2, kDialCentre.y}, legend);
  fill_disc(cr, kDialCentre, 3.5, {20, 20, 22});
  fill_lit_disc(cr, kDialCentre, 2.6, {190, 190, 195}, {90, 90, 96});
}

}  // namespace

void draw_spoiler_dial(RgbImage& image) {
  Canvas canvas(image.width, image.height);
  cairo_t* cr = canvas.cr();
  draw_case(cr);
  draw_coloured_arcs(cr);
  draw_labels(cr);
  draw_legend_and_hub(cr);
  image = canvas.image();
}

void draw_spoiler_needle(RgbImage& image) {
  // Rows 0 to 4 lit over their first 13, 18, 21, 18 and 13 pixels.
  constexpr int kLitLength[5] = {13, 18, 21, 18, 13};
  // The rest of each row is written black, so no earlier pixel remains. The middle row fills the
  // 21 columns and gives the needle its point; the image must have at least five rows.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < image.width; ++x) image.at(x, y) = x < kLitLength[y] ? kWhite : kPureBlack;
}

// The needle's size follows from its table: five rows, the longest of 21 pixels.
std::vector<ArtPiece> spoilers_art() {
  return {
      {kBackgroundBitmap, 88, 86, 8, draw_spoiler_dial, {kFace}},
      {kFirstElementBitmap, 21, 5, 8, draw_spoiler_needle, {kWhite}},
  };
}
