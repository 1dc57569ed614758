// A panel drawn whole: its background colour, and each gauge as it is drawn
// alone, at its place, scaled to its size on the panel.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>

#include "host/draw/gauge_renderer.h"
#include "host/draw/panel_renderer.h"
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
    panel.advance(40);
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

}  // namespace
