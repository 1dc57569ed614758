// A panel drawn whole: its background colour, and each gauge as it is drawn
// alone, at its place, scaled to its size on the panel. Drawn at a larger
// scale, each gauge is painted at its size there, sharper than the panel's
// picture scaled up.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "frame/element_records.h"
#include "host/draw/gauge_painter.h"
#include "host/draw/gauge_renderer.h"
#include "host/draw/image_encoding.h"
#include "host/draw/panel_renderer.h"
#include "host/draw/panel_scale.h"
#include "tests/panel/panel_files.h"

namespace {

constexpr std::uint32_t kBackground = 0x202428;

int channel(std::uint32_t pixel, int shift) { return int(pixel >> shift & 0xFF); }

// The gauge's picture drawn alone, scaled to width x height over the panel's
// colour the way a picture is scaled on screen: filtered, edges padded.
RgbaImage scaled_over_background(const RgbaImage& alone, int width, int height) {
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, alone.width, alone.height);
  cairo_surface_flush(source);
  unsigned char* data = cairo_image_surface_get_data(source);
  const int stride = cairo_image_surface_get_stride(source);
  for (int y = 0; y < alone.height; ++y)
    for (int x = 0; x < alone.width; ++x) {
      const std::uint32_t p = alone.at(x, y);
      const std::uint32_t a = p >> 24;
      const auto premultiplied = [&](int shift) { return (std::uint32_t(channel(p, shift)) * a + 127) / 255 << shift; };
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = a << 24 | premultiplied(16) | premultiplied(8) | premultiplied(0);
    }
  cairo_surface_mark_dirty(source);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(target);
  cairo_set_source_rgb(cr, 0x20 / 255.0, 0x24 / 255.0, 0x28 / 255.0);
  cairo_paint(cr);
  cairo_scale(cr, double(width) / alone.width, double(height) / alone.height);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  RgbaImage scaled(width, height);
  const unsigned char* out = cairo_image_surface_get_data(target);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      scaled.pixels[std::size_t(y * width + x)] =
          reinterpret_cast<const std::uint32_t*>(out + y * cairo_image_surface_get_stride(target))[x];
  cairo_surface_destroy(target);
  cairo_surface_destroy(source);
  return scaled;
}

// The largest difference of a colour channel between the panel's pixels at the
// gauge's place and the expected picture.
int largest_difference(const RgbaImage& panel, const PanelGaugeLayout& at, const RgbaImage& expected) {
  int largest = 0;
  for (int y = 0; y < at.height; ++y)
    for (int x = 0; x < at.width; ++x)
      for (const int shift : {16, 8, 0})
        largest = std::max(largest, std::abs(channel(panel.at(at.x + x, at.y + y), shift) - channel(expected.at(x, y), shift)));
  return largest;
}

class PanelDrawing : public testing::Test {
 protected:
  PanelDrawing()
      : panel(read_panel_file(write_panel_file(
            "drawing.json",
            panel_json(400, 300,
                       gauge_entry(SPOILERS_MODULE_PATH, "vq4.spoilers", 10, 20) + ", " +
                           gauge_entry(module_copy(SPOILERS_MODULE_PATH, "second_spoilers.gau"), "vq4.spoilers", 200, 0,
                                       132, 129) + ", " +
                           gauge_entry(ALTITUDE_SELECTOR_MODULE_PATH, "MOLT4 AltSelector by RIGO", 0, 200, 150, 76))))) {
    panel.simulation().set(325, 6000);
    panel.simulation().set(327, 6000);
    panel.simulation().set(kSelectedAltitudeVariable, 24700);
    panel.run_rounds(40);
  }

  Panel panel;
};

TEST_F(PanelDrawing, AGaugeAtItsOwnSizeIsDrawnAsItIsAloneAndThePanelElsewhereIsItsColour) {
  const RgbaImage drawn = render_panel(panel);
  ASSERT_EQ(drawn.width, 400);
  ASSERT_EQ(drawn.height, 300);
  const Panel::Gauge& gauge = panel.gauges()[0];
  const RgbaImage alone = render_gauge(*gauge.host);
  int opaque = 0, differing = 0;
  for (int y = 0; y < alone.height; ++y)
    for (int x = 0; x < alone.width; ++x) {
      if (alone.alpha(x, y) != 255) continue;
      ++opaque;
      if (drawn.at(gauge.layout.x + x, gauge.layout.y + y) != alone.at(x, y)) ++differing;
    }
  EXPECT_GT(opaque, alone.width * alone.height / 2);
  EXPECT_EQ(differing, 0);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{150, 100}, std::pair{399, 299}, std::pair{180, 250}}) {
    EXPECT_EQ(drawn.at(x, y), 0xFF000000 | kBackground) << x << ", " << y;
  }
}

TEST_F(PanelDrawing, AScaledGaugeIsDrawnAsItIsAloneScaledTheSameWayWithinOnePerChannel) {
  const RgbaImage drawn = render_panel(panel);
  for (const std::size_t index : {1u, 2u}) {
    const Panel::Gauge& gauge = panel.gauges()[index];
    SCOPED_TRACE("gauge " + std::to_string(index));
    const RgbaImage alone = render_gauge(*gauge.host);
    EXPECT_LE(largest_difference(drawn, gauge.layout, scaled_over_background(alone, gauge.layout.width, gauge.layout.height)), 1);
  }
}

// At a scale, every gauge whose box differs from its own size is painted at the
// box's size, over the panel's colour.
TEST_F(PanelDrawing, AtAScaleEachGaugeIsPaintedAloneAtItsBoxsSizeOverThePanelsColour) {
  for (const double scale : {1.5, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    const RgbaImage drawn = render_panel(panel, scale);
    for (const Panel::Gauge& gauge : panel.gauges()) {
      const PixelBox box = scaled_placement(gauge.layout, scale);
      GaugePainter alone(*gauge.host, box.width, box.height);
      alone.paint();
      const RgbaImage over_colour = scaled_over_background(alone.picture(), box.width, box.height);
      EXPECT_LE(largest_difference(drawn, {"", "", box.x, box.y, box.width, box.height}, over_colour), 1)
          << gauge.layout.module;
    }
  }
}

// How much the picture changes from each pixel to the next along its rows, in
// the box: the more edges it shows and the steeper they are, the more.
long horizontal_gradients(const RgbaImage& picture, const PixelBox& box) {
  long sum = 0;
  for (int y = box.y; y < box.y + box.height; ++y)
    for (int x = box.x; x + 1 < box.x + box.width; ++x)
      for (const int shift : {16, 8, 0}) sum += std::abs(channel(picture.at(x + 1, y), shift) - channel(picture.at(x, y), shift));
  return sum;
}

TEST_F(PanelDrawing, AtTwiceTheSizeAReadoutIsSharperThanThePanelsPictureScaledUp) {
  const Panel::Gauge& selector = panel.gauges()[2];
  const auto readout = std::find_if(selector.host->elements().begin(), selector.host->elements().end(),
                                    [](const ElementState& e) { return e.kind == kStringElement; });
  ASSERT_NE(readout, selector.host->elements().end());
  const RecordView record = selector.host->record(*readout);
  const PixelPoint at = record.point(kElementBaseLayout.placement);
  ASSERT_FALSE(readout->text.empty());

  // The readout's box on the panel drawn at twice its size, in gauge pixels scaled.
  const PixelBox box = scaled_placement(selector.layout, 2.0);
  const double sx = double(box.width) / selector.own_width, sy = double(box.height) / selector.own_height;
  const PixelBox on_picture = box_around(box.x + at.x * sx, box.y + at.y * sy,
                                         box.x + (at.x + record.signed_word(kStringLayout.box_width)) * sx,
                                         box.y + (at.y + record.signed_word(kStringLayout.box_height)) * sy);

  const RgbaImage sharp = render_panel(panel, 2.0);
  const RgbaImage at_own_scale = render_panel(panel, 1.0);
  const PanelGaugeLayout& own = selector.layout;
  const RgbaImage scaled_up =
      scaled_over_background(crop(at_own_scale, {own.x, own.y, own.width, own.height}), box.width, box.height);
  RgbaImage blurred = sharp;  // the panel at twice its size, the selector scaled up from the panel at its own
  for (int y = 0; y < box.height; ++y)
    for (int x = 0; x < box.width; ++x) blurred.pixels[std::size_t((box.y + y) * blurred.width + box.x + x)] = scaled_up.at(x, y);

  const long sharp_edges = horizontal_gradients(sharp, on_picture), blurred_edges = horizontal_gradients(blurred, on_picture);
  EXPECT_FALSE(crop(sharp, on_picture).pixels == crop(blurred, on_picture).pixels);
  EXPECT_GT(sharp_edges, blurred_edges * 5 / 4) << "sharp " << sharp_edges << ", scaled up " << blurred_edges;
}

}  // namespace
