/*
 * Paints the face in two stages. The plate, its screws and the readout window are set pixel by
 * pixel; a canvas made from that picture then takes the lettering and the knob, and its result
 * replaces the caller's image. The art list ties each painting function to a bitmap id and size.
 */
#include "gauges/altitude_selector/art/altitude_selector_art.h"

#include <cstdlib>

#include "frame/bitmap_ids.h"
#include "tools/gauge_art/canvas.h"
#include "tools/gauge_art/dial_painting.h"
#include "tools/gauge_art/pixel_shapes.h"

namespace {

constexpr Rgb kPlate{69, 77, 72};
constexpr Rgb kLitEdge{178, 184, 186};
constexpr Rgb kShadeEdge{53, 0, 0};  // also the knob's shadow
constexpr Rgb kWindow{13, 15, 24};
constexpr Rgb kWindowRim{115, 119, 115};
constexpr Rgb kLegend{187, 202, 211};
constexpr int kBevel = 3;  // corners cut off diagonally

// dx and dy count the pixels to the nearest side and the nearest top or bottom edge. Requiring a
// sum of 3 cuts six pixels off each corner: (0, 2) is off the plate, (0, 3) is on it.
bool plate_covers(int x, int y, int width, int height) {
  const int dx = std::min(x, width - 1 - x), dy = std::min(y, height - 1 - y);
  return x >= 0 && y >= 0 && x < width && y < height && dx + dy >= kBevel;
}

void paint_plate(RgbImage& image) {
  const int w = image.width, h = image.height;
  auto on_plate = [&](int x, int y) { return plate_covers(x, y, w, h); };
  paint_pixels(image, kPlate, on_plate);
  // Light on the top and left edges, shade on the bottom and right ones.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!on_plate(x, y)) continue;
      // Neighbours outside the image count as off the plate, so border pixels need no test of
      // their own.
      const bool lit = !on_plate(x, y - 1) || !on_plate(x - 1, y);
      const bool shaded = !on_plate(x, y + 1) || !on_plate(x + 1, y);
      // Two cut corners face both ways, and the diagonal settles them. At 75 x 38 the limit is 37
      // + 19 = 56: (74, 3) sums to 77 and is shaded, (0, 34) sums to 34 and is lit.
      if (shaded && (x + y >= w / 2 + h / 2 || !lit)) image.at(x, y) = kShadeEdge;
      else if (lit) image.at(x, y) = kLitEdge;
    }
}

// A screw head two pixels across: light upper left, dark lower right.
void paint_screw(RgbImage& image, int x, int y) {
  image.at(x, y) = {196, 198, 200};
  image.at(x + 1, y) = {140, 142, 144};
  image.at(x, y + 1) = {120, 122, 124};
  image.at(x + 1, y + 1) = {40, 40, 42};
}

void paint_readout_window(RgbImage& image) {
  for (int y = 6; y <= 17; ++y)
    for (int x = 10; x <= 48; ++x) image.at(x, y) = (x == 48 || y == 17) ? kWindowRim : kWindow;
}

void draw_knob(cairo_t* cr) {
  // Columns 56 to 65, rows 23 to 31; its shadow falls down and right.
  constexpr Point kKnob{61.0, 27.5};
  cairo_save(cr);
  cairo_translate(cr, kKnob.x + 0.8, kKnob.y + 0.8);
  cairo_scale(cr, 4.6, 4.1);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1.0, 0, 6.2832);
  // The path is not part of the state cairo_restore brings back, so the ellipse survives it, while
  // the colour and gradient that follow are given in unscaled pixels.
  cairo_restore(cr);
  set_colour(cr, kShadeEdge);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, kKnob.x - 0.3, kKnob.y - 0.3);
  cairo_scale(cr, 4.7, 4.2);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1.0, 0, 6.2832);
  cairo_restore(cr);
  cairo_pattern_t* shade = cairo_pattern_create_linear(56, 23, 65, 31);
  cairo_pattern_add_color_stop_rgb(shade, 0.0, 0.86, 0.87, 0.88);
  cairo_pattern_add_color_stop_rgb(shade, 1.0, 0.33, 0.34, 0.35);
  cairo_set_source(cr, shade);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this releases only ours.
  cairo_pattern_destroy(shade);
  fill_disc(cr, {kKnob.x - 0.3, kKnob.y - 0.3}, 1.3, {70, 72, 74});
}

}  // namespace

void draw_altitude_selector_face(RgbImage& image) {
  RgbImage plate(image.width, image.height);
  paint_plate(plate);
  // The plate follows the image's size, but everything from here on sits at fixed pixels meant for
  // 75 x 38.
  paint_screw(plate, 3, 3);
  paint_screw(plate, 70, 3);
  paint_screw(plate, 3, 33);
  paint_screw(plate, 70, 33);
  paint_readout_window(plate);

  Canvas canvas(plate);
  cairo_t* cr = canvas.cr();

  show_small_text_in_box(cr, "FEET", 52, 9, 66, 12, Typeface::sans, kLegend);
  show_small_text_in_box(cr, "ALT SET", 20, 24, 43, 27, Typeface::sans, kLegend);
  draw_knob(cr);
  image = canvas.image();
}

void draw_altitude_alert_picture(RgbImage& image) {
  for (Rgb& p : image.pixels) p = kPureBlack;
}

std::vector<ArtPiece> altitude_selector_art() {
  return {
      {kBackgroundBitmap, 75, 38, 8, draw_altitude_selector_face,
       {kPlate, kLitEdge, kShadeEdge, kWindow, kWindowRim, kLegend}},
      {kFirstElementBitmap, 5, 5, 8, draw_altitude_alert_picture, {}},
      {paired_bitmap(kFirstElementBitmap), 5, 5, 8, draw_altitude_alert_picture, {}},
  };
}
