// Where the drawn needles point: for each gauge and a few values, the needle's
// tip lies at its own length from its placement, on the ray toward the dial
// point of the value, or along the arc between two dial points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/render/render_support.h"

namespace {

struct NeedleCase {
  const char* name;
  const char* module;
  std::vector<Setting> settings;
  int element;           // the needle, in walking order
  PixelPoint placement;  // where the needle turns
  double length;         // needle bitmap width minus anchor x
  PixelPoint from;       // dial point of the value below (or at) the shown value
  PixelPoint to;         // dial point of the value above
  double fraction;       // how far the shown value lies from `from` toward `to`
};

void PrintTo(const NeedleCase& c, std::ostream* out) { *out << c.name; }

PixelPoint at(int x, int y) { return {x, y}; }

const std::vector<NeedleCase>& needle_cases() {
  static const std::vector<NeedleCase> cases = {
      // EPR: 208 / 14 on a scale of 0 (155, 31), 400 (226, 247), 800 (40, 113).
      {"epr_0", EPR_MODULE_PATH, {{208, 0}}, 1, at(151, 151), 106, at(155, 31), at(155, 31), 0},
      {"epr_200", EPR_MODULE_PATH, {{208, 2800}}, 1, at(151, 151), 106, at(155, 31), at(226, 247), 0.5},
      {"epr_400", EPR_MODULE_PATH, {{208, 5600}}, 1, at(151, 151), 106, at(226, 247), at(226, 247), 0},
      {"epr_800", EPR_MODULE_PATH, {{208, 11200}}, 1, at(151, 151), 106, at(40, 113), at(40, 113), 0},
      // Spoilers: the mean of 325 and 327 on IN (26, 15), 25 (58, 12), 50 (76, 36), 75 (65, 65).
      {"spoilers_in", SPOILERS_MODULE_PATH, {{325, 0}, {327, 0}}, 1, at(44, 42), 21, at(26, 15), at(26, 15), 0},
      {"spoilers_25", SPOILERS_MODULE_PATH, {{325, 4096}, {327, 4096}}, 1, at(44, 42), 21, at(58, 12), at(58, 12), 0},
      {"spoilers_mean_50", SPOILERS_MODULE_PATH, {{325, 0}, {327, 16384}}, 1, at(44, 42), 21, at(76, 36), at(76, 36), 0},
      {"spoilers_62", SPOILERS_MODULE_PATH, {{325, 10240}, {327, 10240}}, 1, at(44, 42), 21, at(76, 36), at(65, 65), 0.5},
      // Exhaust gas temperature, main needle: 0 (237, 221), 600 (16, 146), 1200 (231, 56).
      {"egt3_main_0", EGT3_MODULE_PATH, {{214, 0}}, 2, at(142, 141), 119, at(237, 221), at(237, 221), 0},
      {"egt3_main_600", EGT3_MODULE_PATH, {{214, 14000}}, 2, at(142, 141), 119, at(16, 146), at(16, 146), 0},
      {"egt3_main_900", EGT3_MODULE_PATH, {{214, 21000}}, 2, at(142, 141), 119, at(16, 146), at(231, 56), 0.5},
      {"egt3_main_1200", EGT3_MODULE_PATH, {{214, 28000}}, 2, at(142, 141), 119, at(231, 56), at(231, 56), 0},
      {"egt3_main_429", EGT3_MODULE_PATH, {{214, 10000}}, 2, at(142, 141), 119, at(237, 221), at(16, 146),
       (10000.0 / 21000 * 900) / 600},
      // Units needle: the last two digits on 0 (218, 98), 50 (218, 184), 100 (217, 98).
      {"egt3_units_0", EGT3_MODULE_PATH, {{214, 21000}}, 1, at(218, 141), 28, at(218, 98), at(218, 98), 0},
      {"egt3_units_28", EGT3_MODULE_PATH, {{214, 10000}}, 1, at(218, 141), 28, at(218, 98), at(218, 184), 28 / 50.0},
      {"egt4_main_1071", EGT4_MODULE_PATH, {{249, 25000}}, 2, at(142, 141), 119, at(16, 146), at(231, 56),
       (25000.0 / 21000 * 900 - 600) / 600},
      {"egt4_units_71", EGT4_MODULE_PATH, {{249, 25000}}, 1, at(218, 141), 28, at(218, 184), at(217, 98), 21 / 50.0},
      // Oil pressure: 183 * 55 / 16384 on 0 (44, 191), 20 (79, 31), 50 (206, 191).
      {"oil_0", OIL_PRESSURE_MODULE_PATH, {{183, 0}}, 1, at(125, 124), 102, at(44, 191), at(44, 191), 0},
      {"oil_20", OIL_PRESSURE_MODULE_PATH, {{183, 16384.0 * 20 / 55}}, 1, at(125, 124), 102, at(79, 31), at(79, 31), 0},
      {"oil_35", OIL_PRESSURE_MODULE_PATH, {{183, 16384.0 * 35 / 55}}, 1, at(125, 124), 102, at(79, 31), at(206, 191), 0.5},
      {"oil_held_at_50", OIL_PRESSURE_MODULE_PATH, {{183, 16384}}, 1, at(125, 124), 102, at(206, 191), at(206, 191), 0},
      // Fuel flow: 138 / 10 on its fourteen dial points, drawn in the dial bitmap's own pixels.
      {"fuel_flow_0", FUEL_FLOW_MODULE_PATH, {{138, 0}}, 1, at(157, 155), 103, at(152, 270), at(152, 270), 0},
      {"fuel_flow_350", FUEL_FLOW_MODULE_PATH, {{138, 3500}}, 1, at(157, 155), 103, at(34, 173), at(35, 116), 0.5},
      {"fuel_flow_700", FUEL_FLOW_MODULE_PATH, {{138, 7000}}, 1, at(157, 155), 103, at(165, 33), at(165, 33), 0},
      {"fuel_flow_1200", FUEL_FLOW_MODULE_PATH, {{138, 12000}}, 1, at(157, 155), 103, at(224, 247), at(224, 247), 0},
      {"fuel_flow_2000", FUEL_FLOW_MODULE_PATH, {{138, 20000}}, 1, at(157, 155), 103, at(220, 255), at(220, 255), 0},
  };
  return cases;
}

class NeedlePointing : public testing::TestWithParam<NeedleCase> {};

TEST_P(NeedlePointing, TipLiesAtTheNeedleLengthTowardTheDialPoint) {
  const NeedleCase& c = GetParam();
  Host host;
  start_gauge(host, c.module, c.settings);
  const Point pivot = pixel_centre(c.placement.x, c.placement.y);
  const double direction = arc_between(direction_degrees(pivot, pixel_centre(c.from.x, c.from.y)),
                                       direction_degrees(pivot, pixel_centre(c.to.x, c.to.y)), c.fraction);
  const Point expected = polar(pivot, direction, c.length);

  const RgbaImage needle = render_gauge(host, {.elements = {c.element}});
  const std::optional<Point> tip = farthest_drawn_pixel(needle, pivot);
  ASSERT_TRUE(tip.has_value()) << "nothing drawn";
  EXPECT_LE(distance(*tip, expected), 3.0)
      << "tip at (" << tip->x << ", " << tip->y << "), expected (" << expected.x << ", " << expected.y << ") at "
      << direction << " degrees";
  EXPECT_TRUE(host.violations().empty()) << host.violations().front();
}

INSTANTIATE_TEST_SUITE_P(Gauges, NeedlePointing, testing::ValuesIn(needle_cases()),
                         [](const testing::TestParamInfo<NeedleCase>& param_info) { return std::string(param_info.param.name); });

// The direction of the EPR dial's 9 mark, read from the drawn dial: the centroid
// of the white mark pixels between radius 100 and 121 within 6 degrees of 326.
double epr_nine_mark_direction(const RgbaImage& dial, Point centre) {
  double sum_x = 0, sum_y = 0, weight = 0;
  for (int y = 0; y < dial.height; ++y)
    for (int x = 0; x < dial.width; ++x) {
      const Point p = pixel_centre(x, y);
      const double r = distance(p, centre);
      const double off = std::fabs(std::remainder(direction_degrees(centre, p) - 326.0, 360.0));
      if (r < 100 || r > 121 || off > 6 || dial.alpha(x, y) == 0) continue;
      const double white = std::fmin(dial.red(x, y), std::fmin(dial.green(x, y), dial.blue(x, y)));
      if (white < 200) continue;
      sum_x += p.x * white;
      sum_y += p.y * white;
      weight += white;
    }
  return direction_degrees(centre, {sum_x / weight, sum_y / weight});
}

TEST(EprNeedle, At900StandsOnItsNineMark) {
  Host host;
  start_gauge(host, EPR_MODULE_PATH, {{208, 12600}});
  const Point pivot = pixel_centre(151, 151);
  const double mark = epr_nine_mark_direction(render_gauge(host, {.elements = {0}}), pivot);
  const std::optional<Point> tip = farthest_drawn_pixel(render_gauge(host, {.elements = {1}}), pivot);
  ASSERT_TRUE(tip.has_value());
  const Point expected = polar(pivot, mark, 106);
  EXPECT_LE(distance(*tip, expected), 3.0) << "9 mark at " << mark << " degrees; tip at " << direction_degrees(pivot, *tip);
}

}  // namespace
