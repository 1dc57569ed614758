// wsprintfA, the one import a 32-bit module has, handed what it cannot use: a
// format string or a %s argument the module cannot read is a violation, as a
// wild pointer handed to a service is, and the call goes on; a format that
// takes more arguments than the call passes, reading past the top of the stack,
// stops the module with what it did.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/load/module_fault.h"
#include "host/run/host.h"
#include "tests/fixtures/misbehaving_gauge.h"
#include "tests/support/expect_error.h"
#include "tests/support/module_forms.h"

namespace {

// The module calls wsprintfA with its case once variable 208 holds it.
class WsprintfMisuse : public testing::Test {
 protected:
  void start(int which) {
    host.load(module_form("windows_x86").fixture("misuses_wsprintf"));
    host.install();
    host.init();
    host.update();
    host.simulation().set(kMisbehaveVariable, which);
  }
  bool violated(const std::string& words) const {
    const auto v = host.violations();
    return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.find(words) != std::string::npos; });
  }
  Host host;
};

TEST_F(WsprintfMisuse, AFormatStringTheModuleCannotReadIsAViolation) {
  start(1);
  host.update();
  EXPECT_TRUE(violated("wsprintfA could not be carried out: was given a format string at 0x10 that is no text the "
                       "module can read"));
  host.update();  // the module goes on
  EXPECT_EQ(host.updates(), 3);
}

TEST_F(WsprintfMisuse, ATextArgumentTheModuleCannotReadIsAViolation) {
  start(2);
  host.update();
  EXPECT_TRUE(violated("wsprintfA could not be carried out: was given a %s argument at 0x10 that is no text the "
                       "module can read"));
}

TEST_F(WsprintfMisuse, AFormatThatReadsPastTheCallersArgumentsSaysSo) {
  start(3);
  if (const auto fault = thrown<ModuleFault>([&] { host.update(); }, "the format read past the stack")) {
    EXPECT_EQ(fault->record(), "input callback");
    EXPECT_EQ(fault->problem().rfind("called wsprintfA with a format that takes more arguments than the call passes, "
                                     "past the top of its stack (return address at module offset 0x",
                                     0),
              0u)
        << fault->problem();
  }
}

}  // namespace
