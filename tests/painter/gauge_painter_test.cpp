// A gauge painted again and again, by regions, shows what a whole redraw of
// the same state shows, over long random runs of variable changes, clicks,
// failures and repairs, on every gauge in every form of its module, at its own
// size and stretched to others.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/draw/gauge_painter.h"
#include "tests/painter/picture_checks.h"
#include "tests/render/render_support.h"
#include "tests/support/gauge_drive.h"
#include "tests/support/module_forms.h"

namespace {

// The size a gauge is painted at, as a factor of its own on each side; 1 x 1
// paints it at its own size.
struct Stretch {
  const char* name;
  double x, y;
};
void PrintTo(const Stretch& stretch, std::ostream* out) { *out << stretch.x << " x " << stretch.y; }

// The default panel at its scales stretches every gauge evenly (panel_painter_test.cpp).
const Stretch kStretches[] = {{"", 1, 1}, {"_smaller", 0.75, 0.75}, {"_wider_than_tall", 3, 1.5}};

using Param = std::tuple<TestedModuleForm, DrivenGauge, Stretch>;

class PaintedGauge : public testing::TestWithParam<Param> {
 protected:
  // A painter at the stretch, and the whole picture a fresh painter at the same size paints.
  std::unique_ptr<GaugePainter> painter_for(const Host& host) {
    const Stretch& stretch = std::get<2>(GetParam());
    if (stretch.x == 1 && stretch.y == 1) return std::make_unique<GaugePainter>(host);
    const RgbaImage own = render_gauge(host);
    width_ = int(std::lround(own.width * stretch.x));
    height_ = int(std::lround(own.height * stretch.y));
    return std::make_unique<GaugePainter>(host, width_, height_);
  }
  RgbaImage whole_redraw(const Host& host) const {
    if (width_ == 0) return render_gauge(host);
    GaugePainter fresh(host, width_, height_);
    fresh.paint();
    return fresh.picture();
  }

 private:
  int width_ = 0, height_ = 0;  // 0: its own size
};

TEST_P(PaintedGauge, EveryPaintEqualsAWholeRedrawAndChangesOnlyInItsBoxes) {
  const auto& [form, driven, stretch] = GetParam();
  Host host;
  start_gauge(host, form.path(driven.deliverable), {});
  const std::unique_ptr<GaugePainter> painter = painter_for(host);

  std::vector<PixelBox> boxes = painter->paint();
  const RgbaImage& picture = painter->picture();
  ASSERT_EQ(boxes, (std::vector<PixelBox>{{0, 0, picture.width, picture.height}}));
  ASSERT_TRUE(differing_pixels(picture, whole_redraw(host)).empty()) << "the first paint is the whole picture";
  const RgbaImage own = render_gauge(host);

  RandomSteps steps(20261214, driven.variables, 10);
  int redrawn = 0;
  for (int paint = 0; paint < 120; ++paint) {
    const std::string step = steps.step(host, own.width, own.height, 1, 3);
    const RgbaImage before = picture;
    boxes = painter->paint();
    SCOPED_TRACE("paint " + std::to_string(paint) + ", " + step);
    ASSERT_EQ(paint_faults(before, painter->picture(), boxes, whole_redraw(host)), "");
    if (step == "nothing") {
      EXPECT_TRUE(boxes.empty());
    }
    if (!boxes.empty()) ++redrawn;
    // Once in a while, a paint with no round in between draws nothing.
    if (paint % 7 == 0) {
      EXPECT_TRUE(painter->paint().empty());
    }
  }
  EXPECT_GT(redrawn, 10) << "the run moved the gauge";
}

std::string param_name(const testing::TestParamInfo<Param>& info) {
  std::string name = std::get<1>(info.param).deliverable;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  // The form last: case names end in their form's name, which labels the emulated ones.
  return name + std::get<2>(info.param).name + "_" + std::get<0>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Forms, PaintedGauge,
                         testing::Combine(testing::ValuesIn(module_forms()), testing::ValuesIn(driven_gauges()),
                                          testing::ValuesIn(kStretches)),
                         param_name);

TEST(GaugePainter, RefusesASizeOfNoPixels) {
  Host host;
  start_gauge(host, module_form("native").path("EPR"), {});
  for (const auto& [width, height] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-5, 10}}) {
    EXPECT_THROW((GaugePainter{host, width, height}), std::invalid_argument) << width << " x " << height;
  }
}

TEST(GaugePainter, KeepsTheGaugesBitmapsAndPictureAndRefusesAGaugeNotInstalled) {
  Host host;
  host.load(module_form("native").path("XJ_tavolern.Adi"));
  EXPECT_THROW(GaugePainter{host}, std::logic_error);
  host.install();
  host.init();
  GaugePainter painter(host);
  painter.paint();
  EXPECT_EQ(painter.picture().width, 145);
  // The background, two 256 x 256 textures, two windows and their layers, the picture twice.
  const std::size_t least = std::size_t(145 * 145 + 2 * 256 * 256 + 2 * 93 * 93 * 2 + 2 * 145 * 145) * 4;
  EXPECT_GE(painter.kept_bytes(), least);
  EXPECT_LE(painter.kept_bytes(), 2 * least);
  host.kill();
  EXPECT_THROW(painter.paint(), std::logic_error);
}

TEST(GaugePainter, AGaugeKilledAndInstalledAgainIsPaintedAsItNowIs) {
  Host host;
  start_gauge(host, module_form("native").path("EPR"), {{208, 7000}});
  GaugePainter painter(host);
  painter.paint();
  host.kill();
  host.install();
  host.init();
  host.run_rounds(5);
  const RgbaImage before = painter.picture();
  const std::vector<PixelBox> boxes = painter.paint();
  EXPECT_FALSE(boxes.empty()) << "the needle starts again from its first scale entry";
  EXPECT_EQ(paint_faults(before, painter.picture(), boxes, render_gauge(host)), "");
}

}  // namespace
