/*
 * Plays a recording through a panel at the layout's cadence and hands each painted picture to a
 * sink. The frame count is settled first, so bad times or a bad cadence throw before the panel is
 * touched.
 */
#include "host/draw/panel_flight.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "host/draw/panel_painter.h"

namespace {

// (to - from) * cadence lands just below a whole number for times like 0.3 s at 10 a second.
constexpr double kWholeFrameTolerance = 1e-9;

}  // namespace

int flight_frame_count(double from, double to, double cadence) {
  std::ostringstream why;
  // From 2 s to 3.5 s at 10 a second gives 15 + 1 = 16 frames; equal times give one. The negated
  // comparisons below also catch NaN, and the limit is checked before the conversion to int.
  const double frames = std::floor((to - from) * cadence + kWholeFrameTolerance) + 1;
  if (!std::isfinite(from) || !std::isfinite(to)) why << "the times must be finite numbers of seconds, not " << from << " to " << to;
  else if (!(cadence > 0) || !std::isfinite(cadence)) why << "the cadence must be positive, not " << cadence;
  else if (!(to >= from)) why << "the end (" << to << " s) is before the start (" << from << " s)";
  else if (!(frames <= kMaxFlightFrames))
    why << "from " << from << " s to " << to << " s at " << cadence << " a second is " << frames
        << " frames, more than a film holds (" << kMaxFlightFrames << ")";
  if (!why.str().empty()) throw std::invalid_argument(why.str());
  return int(frames);
}

int fly_panel(Panel& panel, const FlightRecording& recording, double from, double to, const FlightFrameSink& take_frame) {
  const double cadence = panel.layout().cadence;
  const int count = flight_frame_count(from, to, cadence);
  const auto set_system = [&panel](std::uint32_t system, bool failed) {
    if (failed)
      panel.fail_system(system);
    else
      panel.repair_system(system);
  };
  PanelPainter painter(panel);  // each frame redraws only what moved
  for (int frame = 0; frame < count; ++frame) {
    // Time comes from the frame index, so rounding does not build up over a long flight.
    recording.apply(from + frame / cadence, panel.simulation(), set_system);
    panel.run_rounds(1);
    painter.paint();
    // The sink gets a reference to the painter's own picture, which the next paint changes; it
    // must copy what it keeps.
    take_frame(painter.picture(), frame, count);
  }
  return count;
}
