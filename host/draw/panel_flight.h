#pragma once
// A panel flown through a recorded flight at the panel's cadence: frame i is at
// from + i / cadence; each frame applies the recording (variables and failed
// systems), advances the panel one round and draws it.
#include <functional>

#include "host/draw/rgba_image.h"
#include "host/run/flight_recording.h"
#include "host/run/panel.h"

// floor((to - from) * cadence) + 1: a frame at from and every 1 / cadence up to to.
// Throws std::invalid_argument when to is before from, a time or the cadence is
// not a finite number, the cadence is not positive, or the frames would number
// more than kMaxFlightFrames.
inline constexpr int kMaxFlightFrames = 100000;
int flight_frame_count(double from, double to, double cadence);

using FlightFrameSink = std::function<void(const RgbaImage& frame, int index, int count)>;

// Returns the number of frames given to take_frame.
int fly_panel(Panel& panel, const FlightRecording& recording, double from, double to, const FlightFrameSink& take_frame);
