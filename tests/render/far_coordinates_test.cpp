// A module that moves its records to the ends of the 32-bit range after the
// load check: the host reads every coordinate within its bound, so the needle
// turns to a finite angle and the gauge is drawn and painted, with no overflow,
// in either form of module. (At load such coordinates are refused outright:
// tests/static_decode.)
#include <gtest/gtest.h>

#include <cmath>

#include "host/draw/gauge_painter.h"
#include "tests/fixtures/misbehaving_gauge.h"
#include "tests/render/render_support.h"
#include "tests/support/module_forms.h"

namespace {

class FarCoordinates : public testing::TestWithParam<TestedModuleForm> {};

TEST_P(FarCoordinates, ARecordMovedToTheEndsOfTheRangeIsDrawnWithinTheBound) {
  Host host;
  host.load(GetParam().fixture(GetParam().in_process ? "native_far_points" : "far_points"));
  host.install();
  host.init();
  host.run_rounds(1);
  GaugePainter painter(host);
  painter.paint();
  host.simulation().set(kMisbehaveVariable, 1);
  host.run_rounds(2);  // the first moves the records, the second reads them
  for (const ElementState& state : host.elements())
    if (state.kind == kNeedleElement) {
      EXPECT_TRUE(std::isfinite(state.angle));
      EXPECT_TRUE(std::isfinite(state.point_x) && std::isfinite(state.point_y));
    }
  EXPECT_NO_THROW(painter.paint());
  EXPECT_NO_THROW(render_gauge(host));
  EXPECT_TRUE(host.violations().empty()) << host.violations().front();
}

INSTANTIATE_TEST_SUITE_P(Forms, FarCoordinates, testing::ValuesIn(module_forms()), form_test_name);

}  // namespace
