// Native module code that breaks the host's rules without crashing: the host
// refuses what would re-enter it or follow a pointer changed after the load
// check, records a violation and goes on; a call past the host's limit faults
// the module alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "host/load/loaded_module.h"
#include "host/load/module_fault.h"
#include "host/load/service_sink.h"
#include "host/run/host.h"
#include "tests/fixtures/misbehaving_gauge.h"
#include "tests/support/expect_error.h"

namespace {

constexpr int kNeedle = 1, kReadout = 2;

bool has_violation(const Host& host, const std::string& words) {
  const std::vector<std::string> violations = host.violations();
  return std::any_of(violations.begin(), violations.end(),
                     [&](const std::string& v) { return v.find(words) != std::string::npos; });
}

TEST(NativeMisuseTest, AnElementServiceCalledFromACallbackIsRefused) {
  Host host;
  host.load(FIXTURE_NATIVE_REENTRY_PATH);
  host.install();
  host.init();
  host.simulation().set(kMisbehaveVariable, 40);
  host.run_rounds(2);
  EXPECT_TRUE(has_violation(host, "host_update_elements called from an element callback would re-enter the host; refused"));
  // The update that called the callback finished as usual.
  EXPECT_EQ(host.updates(), 2);
  EXPECT_DOUBLE_EQ(host.elements()[kNeedle].value, 40);
}

TEST(NativeMisuseTest, ACallbackPointerChangedAfterTheLoadCheckIsNotFollowed) {
  Host host;
  host.load(FIXTURE_NATIVE_CALLBACK_REPOINTED_PATH);
  host.install();
  host.init();
  host.simulation().set(kMisbehaveVariable, 40);
  host.run_rounds(1);  // the callback points itself at the module's data
  EXPECT_TRUE(host.violations().empty());
  host.run_rounds(1);
  EXPECT_TRUE(has_violation(host, "element 1: input callback no longer points at the module's code; not called"));
  // The needle shows its input variable, as one without a callback does.
  EXPECT_DOUBLE_EQ(host.elements()[kNeedle].value, 40);
}

TEST(NativeMisuseTest, ModuleTextIsReadInTheModulesCodePage) {
  Host host;
  host.load(FIXTURE_NATIVE_REENTRY_PATH);
  host.run(1);
  EXPECT_EQ(host.elements()[kReadout].text, "0000\u00B0");
  EXPECT_TRUE(host.violations().empty());
}

TEST(NativeMisuseTest, ACallPastTheHostsLimitFaultsTheModuleAndTheHostGoesOn) {
  Host host;
  host.set_call_limit(0.25);
  host.load(FIXTURE_NATIVE_ENDLESS_LOOP_PATH);
  host.simulation().set(kMisbehaveVariable, 1);
  host.install();
  host.init();
  const std::optional<ModuleFault> fault = thrown<ModuleFault>([&] { host.update(); }, "the endless callback returned");
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->stop(), ModuleFault::Stop::Hung);
  EXPECT_EQ(fault->record(), "input callback");
  EXPECT_EQ(fault->problem().rfind("did not return within 0.25 s (instruction at module offset 0x", 0), 0u)
      << fault->problem();
  // The module is not called again: every later call raises the same fault.
  const std::optional<ModuleFault> again = thrown<ModuleFault>([&] { host.update(); }, "a faulted module was called again");
  ASSERT_TRUE(again);
  EXPECT_STREQ(again->what(), fault->what());
  // The host goes on: another module runs in the same process.
  Host other;
  other.load(FIXTURE_NATIVE_REENTRY_PATH);
  other.run(2);
  EXPECT_EQ(other.updates(), 2);
}

// The host's own time is not the module's: a service that takes longer than the
// call limit does not stop the module's call that waits on it.
class SlowServices final : public ServiceSink {
 public:
  void answer(std::uint32_t slot, const ServiceArguments&) override {
    if (slot == service_slot(kPanelServicesLayout.update_elements)) std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  void service_failed(const char*, const std::string&) override {}
};

TEST(NativeMisuseTest, TimeTheModuleWaitsOnTheHostIsNotCountedAgainstIt) {
  SlowServices services;
  const std::unique_ptr<LoadedModule> module = LoadedModule::load(FIXTURE_NATIVE_REENTRY_PATH);
  module->calls().connect(&services);
  module->set_call_limit(0.1);
  RecordView(module->memory(), module->services_entry()).set_host_word(kImportEntryLayout.services, module->services_table());
  const PointerWord update = RecordView(module->memory(), module->records().descriptor.address()).pointer(kDescriptorLayout.update);
  EXPECT_NO_THROW(module->calls().routine(update.target, "gauge_update"));
}

}  // namespace
