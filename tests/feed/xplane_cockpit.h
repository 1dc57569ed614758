#pragma once
// X-Plane's cockpit as the stand-in X-Planes hold it, in X-Plane's units: the
// datarefs the default mapping reads, at values the tests see on the panel, and
// the autopilot's commands the altitude selector runs.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/stand_in_xplane_udp.h"
#include "tests/support/stand_in_xplane_web.h"

inline constexpr const char* kDial = "sim/cockpit2/autopilot/altitude_dial_ft";
inline constexpr const char* kAltitude = "sim/cockpit2/gauges/indicators/altitude_ft_pilot";
inline constexpr const char* kEgt = "sim/cockpit2/engine/indicators/EGT_deg_cel";
inline constexpr const char* kOil = "sim/cockpit2/engine/indicators/oil_pressure_psi";
inline constexpr const char* kBrake = "sim/cockpit2/controls/speedbrake_ratio";

struct CockpitDataref {
  const char* name;
  const char* type;  // as the web API names it
  bool writable;
  std::vector<double> values;  // every element of an array
};

inline const std::vector<CockpitDataref>& xplane_cockpit() {
  static const std::vector<CockpitDataref> datarefs = {
      {"sim/cockpit2/gauges/indicators/pitch_vacuum_deg_pilot", "float", false, {2.5}},
      {"sim/cockpit2/gauges/indicators/roll_vacuum_deg_pilot", "float", false, {-12.5}},
      {kAltitude, "float", false, {2600}},
      {kDial, "float", true, {20000}},
      {kEgt, "float_array", false, {900, 450, 0, 0, 0, 0, 0, 0}},
      {kOil, "float_array", false, {27.5, 0, 0, 0, 0, 0, 0, 0}},
      {"sim/cockpit2/engine/indicators/fuel_flow_kg_sec", "float_array", false, {0.0126, 0.0315, 0, 0, 0, 0, 0, 0}},
      {kBrake, "float", true, {-0.5}},  // armed
  };
  return datarefs;
}

inline constexpr const char* kCockpitCommands[] = {"sim/autopilot/altitude_up", "sim/autopilot/altitude_down"};

// The UDP stand-in holding the cockpit, an array's elements by "name[i]".
inline void hold_cockpit(StandInXPlaneUdp& xplane) {
  for (const CockpitDataref& d : xplane_cockpit()) {
    if (!std::string_view(d.type).ends_with("_array")) {
      xplane.set(d.name, float(d.values[0]));
      continue;
    }
    for (std::size_t i = 0; i < d.values.size(); ++i)
      xplane.set(std::string(d.name) + "[" + std::to_string(i) + "]", float(d.values[i]));
  }
}

// The web stand-in knowing the cockpit's datarefs and commands; `leave_out` is one it does not know.
inline void define_cockpit(StandInXPlaneWeb& xplane, const std::string& leave_out = "") {
  for (const CockpitDataref& d : xplane_cockpit())
    if (d.name != leave_out) xplane.define(d.name, d.type, d.writable, d.values);
  for (const char* command : kCockpitCommands)
    if (command != leave_out) xplane.define_command(command);
}
