// A panel flown through a recorded flight: one frame every 1/cadence seconds.
#include "host/draw/panel_flight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "tests/support/expect_error.h"

namespace {

TEST(FlightFrameCount, IsAFrameAtTheStartAndEveryWholeStepAfter) {
  struct Case {
    double from;
    double to;
    double cadence;
    int frames;
  };
  // The count is the whole steps in (to - from) * cadence, plus the frame at the start: 0.3 s at
  // 10 is 3 steps and 4 frames, while 0.05 s at 18 is 0.9 of a step and gives just the first
  // frame.
  const Case cases[] = {
      {0, 0, 18, 1},     {0, 1, 18, 19},       {0, 60, 18, 1081}, {0, 0.3, 10, 4},
      {2.5, 3, 18, 10},  {0.5, 0.55, 18, 1},  {-1, 1, 1, 3},     {10, 11.99, 1, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(flight_frame_count(c.from, c.to, c.cadence), c.frames) << c.from << ".." << c.to << " at " << c.cadence;
  EXPECT_THROW(flight_frame_count(2, 1, 18), std::invalid_argument);
  EXPECT_THROW(flight_frame_count(0, 1, 0), std::invalid_argument);
}

// Cuts no film could hold are refused with their reason, never counted past an int.
TEST(FlightFrameCount, RefusesACutOfMoreFramesThanAFilmHolds) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    double from, to, cadence;
    const char* says;
  };
  // The last case is one frame too many: kMaxFlightFrames / 18 seconds hold kMaxFlightFrames
  // steps, and the start adds a frame. NaN compares false with any number, so a check that to is
  // not below from would let it through.
  const Case cases[] = {
      {0, kInfinity, 18, "finite"},
      {-kInfinity, 10, 18, "finite"},
      {0, std::nan(""), 18, "finite"},
      {0, 10, kInfinity, "cadence"},
      {0, 1e12, 18, "more than a film holds (100000)"},
      {0, double(kMaxFlightFrames) / 18, 18, "more than a film holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to << " at " << c.cadence);
    expect_error<std::invalid_argument>([&] { flight_frame_count(c.from, c.to, c.cadence); }, c.says, "it was counted");
  }
  // One step less gives exactly the bound, which is still accepted.
  EXPECT_EQ(flight_frame_count(0, double(kMaxFlightFrames - 1) / 18, 18), kMaxFlightFrames);
}

// The EPR gauge at 150 x 150 on a 200 x 160 panel, ten rounds a second.
PanelLayout epr_panel() {
  PanelLayout panel{.name = "epr", .width = 200, .height = 160, .background = 0x202020, .cadence = 10};
  panel.gauges.push_back({.module = EPR_MODULE_PATH, .gauge = "Epr", .x = 25, .y = 5, .width = 150, .height = 150});
  return panel;
}

TEST(PanelFlight, DrawsAFramePerStepOfTheCutWithTheRecordingApplied) {
  const FlightRecording recording =
      parse_flight_recording("time,208:epr_raw,fail:2\n0,0,0\n1,5600,1\n2,11200,0\n", "tiny.csv");
  struct Case {
    double from;
    double to;
    int frames;
    double last_epr;
  };
  // From 0.25 to 0.75 at 10 is 5 steps and 6 frames; the last is at 0.75, where 208 is 0.75 * 5600
  // = 4200. A cut of no length still draws its one frame.
  const Case cases[] = {{recording.start(), recording.end(), 21, 11200}, {0.25, 0.75, 6, 4200}, {1, 1, 1, 5600}};
  for (const Case& c : cases) {
    // Each case needs a new panel: the check on updates() expects this flight's rounds alone.
    Panel panel(epr_panel());
    int taken = 0;
    const int count = fly_panel(panel, recording, c.from, c.to, [&](const RgbaImage& frame, int index, int of) {
      // Frames are handed over in order from 0, without gaps, and at the panel's size rather than
      // the gauge's.
      EXPECT_EQ(index, taken);
      EXPECT_EQ(of, c.frames);
      EXPECT_EQ(frame.width, 200);
      EXPECT_EQ(frame.height, 160);
      ++taken;
    });
    EXPECT_EQ(count, c.frames) << c.from << ".." << c.to;
    EXPECT_EQ(taken, c.frames) << c.from << ".." << c.to;
    EXPECT_DOUBLE_EQ(panel.simulation().get(208), c.last_epr) << c.from << ".." << c.to;
    EXPECT_EQ(panel.gauges().front().host->updates(), c.frames) << "one round a frame";
  }
}

}  // namespace
