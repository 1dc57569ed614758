// 32-bit modules whose code misbehaves, run emulated: the host refuses or stops
// each with its own message, refuses every later call into a stopped module
// with the same fault, and goes on to run other modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/load/module_fault.h"
#include "host/run/host.h"
#include "tests/fixtures/misbehaving_gauge.h"
#include "tests/support/module_forms.h"

namespace {

// The host call during which the module misbehaves.
enum class Step { Load, Install, Update };

struct FaultCase {
  const char* fixture;  // its file stem in the fixtures' folder
  Step step;
  const char* record;               // the routine, callback or part the error names
  std::vector<const char*> words;   // what its problem must say, "a|b" for either
  bool stops_running_code;          // a fault raised while its code ran, not a refusal at load
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.fixture; }

const FaultCase kCases[] = {
    {"wrong_convention", Step::Install, "gauge_install", {"pops"}, true},
    {"endless_callback", Step::Update, "input callback", {"did not return"}, true},
    {"writes_code", Step::Update, "input callback", {"wrote to", "read-only|code"}, true},
    {"writes_past_text", Step::Update, "value transform callback", {"past the end of its text buffer"}, true},
    {"foreign_import", Step::Load, "imports", {"KERNEL32.dll!GetTickCount"}, false},
};

// The fixtures are built by the windows-x86 preset, like the modules of its form.
std::string fixture(const std::string& name) { return module_form("windows_x86").fixture(name); }

// The error a call raised about its module, if any.
struct RaisedError {
  std::string what, record, problem;
  bool is_fault;
};

std::optional<RaisedError> error_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const ModuleError& e) {
    return RaisedError{e.what(), e.record(), e.problem(), dynamic_cast<const ModuleFault*>(&e) != nullptr};
  }
  return std::nullopt;
}

bool says(const std::string& problem, const std::string& word) {
  for (std::size_t start = 0, bar; start <= word.size(); start = bar + 1) {
    bar = std::min(word.find('|', start), word.size());
    if (problem.find(word.substr(start, bar - start)) != std::string::npos) return true;
  }
  return false;
}

class EmulatedModuleFault : public testing::TestWithParam<FaultCase> {
 protected:
  // Drives the fixture up to its step, every step before it going well, and
  // returns what that step raised. The fixtures misbehave once variable 208 is set.
  std::optional<RaisedError> run_to_fault() {
    const FaultCase& c = GetParam();
    const std::string path = fixture(c.fixture);
    if (c.step == Step::Load) return error_of([&] { host.load(path); });
    host.load(path);
    if (c.step == Step::Install) return error_of([&] { host.install(); });
    host.install();
    host.init();
    host.update();
    host.simulation().set(kMisbehaveVariable, 1);
    return error_of([&] { host.update(); });
  }

  Host host;
};

TEST_P(EmulatedModuleFault, IsRefusedOrStoppedWithItsOwnMessage) {
  const FaultCase& c = GetParam();
  const std::optional<RaisedError> error = run_to_fault();
  ASSERT_TRUE(error.has_value()) << c.fixture << " ran without a fault";
  EXPECT_EQ(error->is_fault, c.stops_running_code) << error->what;
  EXPECT_EQ(error->record, c.record) << error->what;
  for (const char* word : c.words) EXPECT_TRUE(says(error->problem, word)) << "no \"" << word << "\" in: " << error->what;
  if (!c.stops_running_code) {
    EXPECT_FALSE(host.loaded());
  }
}

TEST_P(EmulatedModuleFault, EveryLaterCallRaisesTheSameError) {
  const FaultCase& c = GetParam();
  const std::optional<RaisedError> error = run_to_fault();
  ASSERT_TRUE(error.has_value()) << c.fixture << " ran without a fault";
  // A stopped module: a routine that would run well by itself, then the calls
  // that faulted. A refused one: loading it again.
  std::vector<std::function<void()>> later_calls;
  if (c.stops_running_code)
    later_calls = {[&] { host.query(); }, [&] { host.update(); }, [&] { host.install(); }};
  else
    later_calls = {[&] { host.load(fixture(c.fixture)); }};
  for (const auto& call : later_calls) {
    const std::optional<RaisedError> again = error_of(call);
    ASSERT_TRUE(again.has_value()) << "a later call into " << c.fixture << " went through";
    EXPECT_EQ(again->is_fault, c.stops_running_code) << again->what;
    EXPECT_EQ(again->what, error->what);
  }
}

TEST_P(EmulatedModuleFault, AFreshHostThenRunsTheShippedEprModule) {
  run_to_fault();
  Host fresh;
  fresh.load(module_form("windows_x86").path("EPR"));
  fresh.simulation().set(208, 5600);
  fresh.run(40);
  EXPECT_DOUBLE_EQ(fresh.elements().at(1).value, 400);
  EXPECT_TRUE(fresh.violations().empty()) << fresh.violations().front();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EmulatedModuleFault, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FaultCase>& c) { return std::string(c.param.fixture); });

}  // namespace
