/*
 * Brings a gauge to a settled picture and gives tests the geometry to measure it. Settings go into
 * the simulation first, the module then loads, installs and initialises, and update rounds follow
 * until its needles have arrived. The measuring half works in image coordinates, where y grows
 * downward, with angles clockwise from straight up; direction_degrees and polar undo each other on
 * that convention.
 */
#include "tests/render/render_support.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

void start_gauge(Host& host, const std::string& module, const std::vector<Setting>& settings) {
  for (const Setting& s : settings) host.simulation().set(s.variable, s.value);
  host.load(module);
  host.install();
  host.init();
  update_gauge(host);
}

void update_gauge(Host& host, int updates) { host.run_rounds(updates); }

Point pixel_centre(int x, int y) { return {x + 0.5, y + 0.5}; }

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

double direction_degrees(Point from, Point to) {
  // The swapped arguments put zero at straight up: a point due right gives atan2(1, 0), 90
  // degrees, and one due left gives -90, returned as 270.
  const double d = std::atan2(to.x - from.x, from.y - to.y) * 180.0 / std::numbers::pi;
  return d < 0 ? d + 360.0 : d;
}

Point polar(Point centre, double degrees, double radius) {
  const double r = degrees * std::numbers::pi / 180.0;
  return {centre.x + radius * std::sin(r), centre.y - radius * std::cos(r)};
}

double arc_between(double a, double b, double fraction) {
  // Adding 720 keeps fmod's operand positive for directions in [0, 360). From 350 to 10: 380
  // becomes a sweep of 20, and half of it returns 360, since the result is not wrapped.
  double sweep = std::fmod(b - a + 720.0, 360.0);
  if (sweep > 180.0) sweep -= 360.0;
  return a + fraction * sweep;
}

std::optional<Point> farthest_drawn_pixel(const RgbaImage& image, Point pivot) {
  std::optional<Point> best;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.alpha(x, y) >= 128 && (!best || distance(pixel_centre(x, y), pivot) > distance(*best, pivot)))
        best = pixel_centre(x, y);
  return best;
}

std::vector<std::pair<int, int>> differing_pixels(const RgbaImage& a, const RgbaImage& b, int tolerance) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const std::uint32_t p = a.at(x, y), q = b.at(x, y);
      // Compares the four 8-bit channels one by one; the break lists a pixel once however many
      // channels differ.
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)) > tolerance) {
          out.emplace_back(x, y);
          break;
        }
    }
  return out;
}

const std::vector<Scene>& reference_scenes() {
  static const std::vector<Scene> scenes = {
      {"epr_500", "EPR", {{208, 7000}}},
      {"spoilers_50", "vq4.spoilers", {{325, 8192}, {327, 8192}}},
      {"egt3_900", "OWK_QL6.egt.3", {{214, 21000}}},
      {"egt4_1071", "OWK_QL6.egt.4", {{249, 25000}}},
      {"oil_pressure_20", "OWK_JV3.oil_press2", {{183, 5958}}},
      {"fuel_flow_700", "TRAQ_DD_FF_LEFT", {{138, 7000}}},
      {"adi_pitch_10_bank_20", "XJ_tavolern.Adi", {{78, 10}, {80, 20}}},
      {"altitude_selector_12500", "PEX3.AltSelector", {{109, 12500}, {74, 12000}}},
  };
  return scenes;
}

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }
