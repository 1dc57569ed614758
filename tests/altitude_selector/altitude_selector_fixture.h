#pragma once
// The altitude selector module loaded into the host, as the simulator loads it.
#include <gtest/gtest.h>

#include <string>

#include "host/run/host.h"

inline constexpr std::uint32_t kAircraftAltitudeVariable = 74;

class AltitudeSelector : public testing::Test {
 protected:
  void SetUp() override { host.load(ALTITUDE_SELECTOR_MODULE_PATH); }

  // The installed elements in walking order: background, alert icon, readout.
  const ElementState& icon() const { return host.elements().at(1); }
  const ElementState& readout() const { return host.elements().at(2); }

  std::string violations() const {
    std::string all;
    for (const std::string& v : host.violations()) all += v + "\n";
    return all;
  }

  Host host;
};
