// The five-digit readout of the selected altitude, written by the module into
// the text buffer the host lends it.
#include <cmath>
#include <limits>

#include "tests/altitude_selector/altitude_selector_fixture.h"

namespace {

// The readout callback's entry in the trace of the last update.
const TraceEntry& last_readout_call(const Trace& trace) {
  for (auto it = trace.rbegin(); it != trace.rend(); ++it)
    if (it->kind == TraceKind::Callback && it->arg("element") == "element 2") return *it;
  throw std::logic_error("the readout callback was not called");
}

// The 32-bit Windows module writes its text with wsprintfA, which the host
// itself supplies when it runs the module emulated; the native one with
// snprintf. Every form must show the same text.
TEST_P(AltitudeSelector, ReadoutShowsTheSelectedAltitudeInFiveDigits) {
  struct Case {
    double selected;
    const char* text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0.0, "00000"},      {2500.0, "02500"},  {12345.9, "12345"}, {99999.0, "99999"},  {99999.9, "99999"},
      {-0.7, "00000"},     {-5.0, "-0005"},    {-9999.0, "-9999"}, {-9999.9, "-9999"},  {nan, "00000"},
      // Longer texts would not fit the buffer: the readout holds at its ends.
      {100000.0, "99999"}, {123456.0, "99999"}, {-10000.0, "-9999"}, {1e12, "99999"},    {-1e12, "-9999"},
      {HUGE_VAL, "99999"}, {-HUGE_VAL, "-9999"},
  };
  host.run(0);
  for (const Case& c : cases) {
    host.simulation().set(kSelectedAltitudeVariable, c.selected);
    host.update();
    EXPECT_EQ(readout().text, c.text) << "selected " << c.selected;
    const TraceEntry& call = last_readout_call(host.trace());
    EXPECT_EQ(call.name, "value transform callback");
    EXPECT_EQ(call.arg("result"), call.arg("argument")) << "selected " << c.selected;
  }
  // The guard the host keeps after the six-byte buffer is never touched.
  EXPECT_EQ(violations(), "");
}

TEST_P(AltitudeSelector, ReadoutFollowsEveryUpdate) {
  host.simulation().set(kSelectedAltitudeVariable, 31000);
  host.run(1);
  EXPECT_EQ(readout().text, "31000");
  host.simulation().set(kSelectedAltitudeVariable, 900);
  host.update();
  EXPECT_EQ(readout().text, "00900");
}

TEST_P(AltitudeSelector, FailedSystemOneBlanksReadoutAndIcon) {
  host.simulation().set(kSelectedAltitudeVariable, 12500);
  host.simulation().set(kAircraftAltitudeVariable, 12000);
  host.run(1);
  EXPECT_EQ(readout().text, "12500");
  EXPECT_EQ(icon().picture, 1);

  host.fail_system(1);
  host.clear_trace();
  host.update();
  EXPECT_EQ(readout().text, "");
  EXPECT_EQ(icon().picture, -1);
  EXPECT_TRUE(trace_names(host.trace(), TraceKind::Callback).empty()) << "no callback runs while blanked";

  host.repair_system(1);
  host.update();
  EXPECT_EQ(readout().text, "12500");
  EXPECT_EQ(icon().picture, 1);
}

}  // namespace
