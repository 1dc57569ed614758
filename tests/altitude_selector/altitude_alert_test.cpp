// The altitude alert icon: lit while the aircraft is more than 250 and less
// than 1000 feet from the selected altitude, above or below.
#include <limits>

#include "tests/altitude_selector/altitude_selector_fixture.h"

namespace {

TEST_P(AltitudeSelector, AlertLightsStrictlyBetween250And1000EitherSide) {
  struct Case {
    double selected;
    double actual;
    int picture;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      // selected minus actual: 0, 250, 250.5, 999.9, 1000
      {10000, 10000, 0}, {10250, 10000, 0}, {10250.5, 10000, 1}, {10999.9, 10000, 1}, {11000, 10000, 0},
      // -250, -600, -1000
      {10000, 10250, 0}, {10000, 10600, 1}, {10000, 11000, 0},
      // far away either side
      {15000, 10000, 0}, {5000, 10000, 0},
      // just inside the limits below
      {10000, 10250.5, 1}, {10000, 10999.9, 1},
      // not a number on either side
      {nan, 10000, 0}, {10000, nan, 0},
      // the same differences around another altitude
      {0, -600, 1}, {35000, 34250, 1}, {35000, 34000, 0},
  };
  host.run(0);
  for (const Case& c : cases) {
    host.simulation().set(kSelectedAltitudeVariable, c.selected);
    host.simulation().set(kAircraftAltitudeVariable, c.actual);
    host.update();
    EXPECT_EQ(icon().picture, c.picture) << "selected " << c.selected << ", actual " << c.actual;
    EXPECT_EQ(icon().value, double(c.picture)) << "the callback answers 0.0 or 1.0";
  }
  EXPECT_EQ(violations(), "");
}

// The readout shows variable 109 through its own embedded record, refreshed after
// the icon; the alert must read 109 afresh through the module's record.
TEST_P(AltitudeSelector, AlertReadsTheSelectedAltitudeAfreshAtEveryCall) {
  host.simulation().set(kAircraftAltitudeVariable, 20000);
  host.run(0);
  struct Step {
    double selected;
    int picture;
  };
  const Step steps[] = {{20000, 0}, {20500, 1}, {21500, 0}, {19400, 1}, {19400, 1}};
  for (const Step& s : steps) {
    host.simulation().set(kSelectedAltitudeVariable, s.selected);
    host.clear_trace();
    host.update();
    const Trace& trace = host.trace();
    ASSERT_GE(trace.size(), 4u);
    EXPECT_EQ(trace[2].name, "host_read_variable");
    EXPECT_EQ(trace[2].arg("variable"), "109");
    EXPECT_EQ(std::stod(trace[2].arg("value")), s.selected);
    EXPECT_EQ(trace[3].name, "input callback");
    EXPECT_EQ(trace[3].arg("element"), "element 1");
    EXPECT_EQ(icon().picture, s.picture) << "selected " << s.selected;
  }
  EXPECT_EQ(violations(), "");
}

}  // namespace
