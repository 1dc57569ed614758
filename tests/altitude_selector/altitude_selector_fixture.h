#pragma once
// The altitude selector module loaded into the host, as the simulator loads it,
// in each form of the module (altitude_selector_forms.cpp).
#include <gtest/gtest.h>

#include <string>

#include "host/run/host.h"
#include "tests/support/module_forms.h"

inline constexpr std::uint32_t kAircraftAltitudeVariable = 74;

class AltitudeSelector : public testing::TestWithParam<TestedModuleForm> {
 protected:
  void SetUp() override { host.load(GetParam().path("PEX3.AltSelector")); }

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
