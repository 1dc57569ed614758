#pragma once
// Driving a built module through the host and measuring what the renderer drew.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/draw/gauge_renderer.h"
#include "host/run/host.h"

struct Setting {
  std::uint32_t variable;
  double value;
};

// Each gauge at a telling value: the scenes of the reference pictures.
struct Scene {
  const char* name;
  const char* deliverable;
  std::vector<Setting> settings;
};
const std::vector<Scene>& reference_scenes();
void PrintTo(const Scene& scene, std::ostream* out);

// Loads, sets the variables, installs and runs enough updates for every needle
// to arrive under its turn-rate limit.
void start_gauge(Host& host, const std::string& module, const std::vector<Setting>& settings);
void update_gauge(Host& host, int updates = 150);

struct Point {
  double x = 0, y = 0;
};

// Pixel centres: pixel (x, y) is the point (x + 0.5, y + 0.5).
Point pixel_centre(int x, int y);
double distance(Point a, Point b);
// Degrees clockwise from straight up, in [0, 360).
double direction_degrees(Point from, Point to);
Point polar(Point centre, double degrees, double radius);
// The direction a fraction of the way from a to b, clockwise when b lies
// clockwise of a within half a turn, else counterclockwise.
double arc_between(double a, double b, double fraction);

// The drawn pixel (alpha at least half) farthest from the pivot.
std::optional<Point> farthest_drawn_pixel(const RgbaImage& image, Point pivot);

// Pixels that differ between two pictures of the same size.
std::vector<std::pair<int, int>> differing_pixels(const RgbaImage& a, const RgbaImage& b, int tolerance = 0);
