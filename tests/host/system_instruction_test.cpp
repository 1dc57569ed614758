// Module code that runs what only the system may run (a privileged or port I/O
// instruction, a system register, a system call, an unmasked x87 exception) is
// stopped at that instruction, in either form: natively the processor stops it
// as a crash; emulated, the host names the instruction. An x87 exception the
// emulator raises only at fwait is stopped, emulated, at the latest as the code
// returns to the host or calls it, naming the last x87 instruction it ran.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "host/load/module_fault.h"
#include "host/run/host.h"
#include "tests/fixtures/misbehaving_gauge.h"
#include "tests/support/expect_error.h"
#include "tests/support/module_forms.h"

namespace {

struct Instruction {
  const char* name;
  int number;           // what the fixture runs for this value of variable 208
  const char* emulated;  // what the emulated form's fault says
  bool native;          // this machine's processor stops it in a native module too
  const char* emulated_place = "instruction";  // what the emulated fault's offset is of
};

void PrintTo(const Instruction& i, std::ostream* out) { *out << i.name; }

const Instruction kInstructions[] = {
    {"cli", 1, "ran cli, an instruction only the system may run", true},
    {"hlt", 2, "ran hlt, an instruction only the system may run", true},
    {"out", 3, "ran out, port I/O that only the system may do", true},
    {"in", 4, "ran in, port I/O that only the system may do", true},
    {"mov_cr0", 5, "ran mov to or from a control register, an instruction only the system may run", true},
    {"int_2e", 6, "raised interrupt 0x2E, a system call or trap a gauge has no use for", true},
    {"sysenter", 7, "made a system call (sysenter), which a gauge has no use for", false},
    {"x87_zero_divide", 8, "raised an unmasked x87 exception (zero divide)", true},
    {"wrmsr", 9, "ran wrmsr, an instruction only the system may run", true},
    {"x87_zero_divide_stored", 10,
     "raised an unmasked x87 exception (zero divide), still pending when it returned to the host", true,
     "last x87 instruction"},
    {"x87_zero_divide_then_service", 11,
     "raised an unmasked x87 exception (zero divide), still pending when it called host_send_event", true,
     "last x87 instruction"},
    {"x87_zero_divide_unmasked_after", 12,
     "raised an unmasked x87 exception (zero divide), still pending when it returned to the host", true,
     "last x87 instruction"},
};

using Param = std::tuple<TestedModuleForm, Instruction>;

std::string case_name(const testing::TestParamInfo<Param>& info) {
  return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
}

class SystemInstruction : public testing::TestWithParam<Param> {};

TEST_P(SystemInstruction, StopsTheModuleAtTheInstruction) {
  const auto& [form, instruction] = GetParam();
  if (form.in_process && !instruction.native) GTEST_SKIP() << instruction.name << " is the processor's own to answer natively";
  Host host;
  host.load(form.fixture(form.in_process ? "native_system_instruction" : "system_instruction"));
  host.install();
  host.init();
  host.update();
  host.simulation().set(kMisbehaveVariable, instruction.number);
  if (const auto fault = thrown<ModuleFault>([&] { host.update(); }, std::string(instruction.name) + " ran")) {
    EXPECT_EQ(fault->record(), "input callback");
    if (form.in_process) {
      EXPECT_EQ(fault->stop(), ModuleFault::Stop::Crashed);
      EXPECT_EQ(fault->problem().rfind("crashed: ", 0), 0u) << fault->problem();
    } else {
      EXPECT_EQ(fault->stop(), ModuleFault::Stop::Emulated);
      EXPECT_EQ(fault->problem().rfind(instruction.emulated, 0), 0u) << fault->problem();
    }
    const std::string place = form.in_process ? "instruction" : instruction.emulated_place;
    EXPECT_NE(fault->problem().find("(" + place + " at module offset 0x"), std::string::npos) << fault->problem();
  }
  // Nothing the module asked of the host after it faulted was carried out.
  EXPECT_TRUE(host.sent_events().empty());
  // The host goes on: a sound module runs after it, in the same process.
  Host sound;
  sound.load(form.path("EPR"));
  sound.simulation().set(208, 5600);
  sound.run(40);
  EXPECT_DOUBLE_EQ(sound.elements().at(1).value, 400);
}

INSTANTIATE_TEST_SUITE_P(Forms, SystemInstruction,
                         testing::Combine(testing::ValuesIn(module_forms()), testing::ValuesIn(kInstructions)), case_name);

}  // namespace
