// Native module code that crashes or does not return ends gaugehost with a
// message naming the module, the callback and the instruction's offset in the
// module, after the output so far; the exit status says which it was.
#include <gtest/gtest.h>

#include <string>

#include "host/load/native_call_guard.h"
#include "tests/support/gaugehost_process.h"
#include "tests/support/scratch_folder.h"

namespace {

using Outcome = GaugehostOutcome;

Outcome gaugehost(const std::string& arguments) { return run_gaugehost(arguments); }

// Two quiet updates, then variable 208 set, which makes the fixture misbehave at the next update.
std::string run_until_misbehaving(const std::string& fixture) {
  return "run " + std::string(NATIVE_FIXTURES_DIR) + "/native_" + fixture +
         ".gau --call-limit 0.5 --step 'update 2' --step 'set 208=1' --step 'update 1'";
}

struct FaultCase {
  const char* fixture;
  const char* callback;  // the routine or callback the message names
  const char* problem;   // what the message says it did
  ExitStatus status;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.fixture; }

const FaultCase kCases[] = {
    {"segv", "input callback", "crashed: segmentation fault (SIGSEGV) at address 0x10", ExitStatus::ModuleCrashed},
    {"bus", "input callback", "crashed: bus error (SIGBUS)", ExitStatus::ModuleCrashed},
    {"ill", "input callback", "crashed: illegal instruction (SIGILL)", ExitStatus::ModuleCrashed},
    {"fpe", "input callback", "crashed: arithmetic fault (SIGFPE)", ExitStatus::ModuleCrashed},
    {"stack_overflow", "input callback", "crashed: segmentation fault (SIGSEGV): it overflowed its stack",
     ExitStatus::ModuleCrashed},
    {"text_overrun", "value transform callback", "crashed: segmentation fault (SIGSEGV) writing past its text buffer",
     ExitStatus::ModuleCrashed},
    {"endless_loop", "input callback", "did not return within 0.5 s", ExitStatus::ModuleHung},
};

class NativeFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(NativeFaultTest, EndsWithTheModuleTheCallbackAndTheOffset) {
  const FaultCase& c = GetParam();
  const Outcome outcome = gaugehost(run_until_misbehaving(c.fixture));
  EXPECT_EQ(outcome.status, exit_code(c.status)) << outcome.err;
  const std::string expected =
      std::string("gauge host: ") + NATIVE_FIXTURES_DIR + "/native_" + c.fixture + ".gau: " + c.callback + ": " + c.problem;
  EXPECT_EQ(outcome.err.rfind(expected, 0), 0u) << outcome.err;
  EXPECT_NE(outcome.err.find("(instruction at module offset 0x"), std::string::npos) << outcome.err;
  // What was printed before the fault was flushed.
  EXPECT_NE(outcome.out.find("update 2:"), std::string::npos) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NativeFaultTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.fixture); });

TEST(NativeFaultTest, TheCallLimitIsSettableAndZeroMeansNone) {
  // A module that returns in time is not stopped by a short limit.
  const std::string quiet = "run " + std::string(NATIVE_FIXTURES_DIR) + "/native_endless_loop.gau --updates 3 --summary";
  EXPECT_EQ(gaugehost(quiet + " --call-limit 0.05").status, 0);
  EXPECT_EQ(gaugehost(quiet + " --call-limit 0").status, 0);
  const Outcome refused = gaugehost(quiet + " --call-limit -1");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--call-limit"), std::string::npos) << refused.err;
}

TEST(NativeFaultTest, AFaultWhileAnotherCommandRunsIsReportedTheSameWay) {
  const Outcome outcome = gaugehost("render " + std::string(NATIVE_FIXTURES_DIR) +
                                    "/native_segv.gau --set 208=1 --updates 1 -o " + scratch_path("segv.png"));
  EXPECT_EQ(outcome.status, exit_code(ExitStatus::ModuleCrashed));
  EXPECT_NE(outcome.err.find("native_segv.gau: input callback: crashed: segmentation fault"), std::string::npos)
      << outcome.err;
}

}  // namespace
