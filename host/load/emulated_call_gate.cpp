/*
 * Runs a module's 32-bit code in the Unicorn emulator and answers the calls it makes to the host.
 * The public entry points all go through call, which lays out a stack frame and runs the code
 * until it fetches from an unmapped address: the sentinel means it returned, a thunk means it
 * wants a service or an import. answer then does the work, emulates the return, and call resumes
 * the module. The first fault is kept in fault_ and thrown again by every later call.
 */
#include "host/load/emulated_call_gate.h"

#include <unicorn/unicorn.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "host/load/emulated_address_map.h"
#include "host/load/service_sink.h"
#include "host/load/windows_format.h"

namespace {

using namespace emulated;

// Each resume gets a fresh instruction budget, so this count is what bounds code that keeps
// calling the host.
constexpr std::size_t kMaxAnswersPerCall = 1'000'000;
constexpr std::uint16_t kWindowsFpuControl = 0x027F;  // 53-bit precision, all exceptions masked
constexpr std::size_t kMaxFormatLength = 1024;
static_assert(kServiceSlotCount <= kWsprintfSlot, "the imports' thunks follow the services'");

std::uint32_t read_register(uc_engine* engine, int which) {
  std::uint32_t value = 0;
  uc_reg_read(engine, which, &value);
  return value;
}

void write_register(uc_engine* engine, int which, std::uint32_t value) { uc_reg_write(engine, which, &value); }

// What the module calls at thunk `slot`.
const char* callee(std::uint32_t slot) {
  if (slot == kWsprintfSlot) return "wsprintfA";
  if (slot >= kServiceSlotCount) return "an import the host does not provide";
  const char* name = panel_service_in(slot).name;
  return name != nullptr ? name : "a trapped service";
}

// Puts the interrupted run's registers back however the nested call ends.
class NestedCall {
 public:
  // The outermost call has no interrupted run, so nothing is saved for it. Only registers are put
  // back; what the nested call wrote to memory stays.
  NestedCall(uc_engine* engine, int& depth) : engine_(engine), depth_(depth) {
    if (depth_ > 0) {
      uc_context_alloc(engine_, &saved_);
      uc_context_save(engine_, saved_);
    }
    ++depth_;
  }
  ~NestedCall() {
    --depth_;
    if (saved_ != nullptr) {
      uc_context_restore(engine_, saved_);
      uc_context_free(saved_);
    }
  }
  // A copy would restore and free the same saved context twice and lower the depth once too often.
  NestedCall(const NestedCall&) = delete;
  NestedCall& operator=(const NestedCall&) = delete;

 private:
  uc_engine* engine_;
  int& depth_;
  uc_context* saved_ = nullptr;
};

}  // namespace

EmulatedCallGate::EmulatedCallGate(uc_struct* engine, EmulatedMemory& memory, std::string path, ModuleAddress base)
    : engine_(engine), memory_(memory), path_(std::move(path)), base_(base), forbidden_(engine, memory) {
  enter_user_mode(engine_);
  const std::uint16_t control = kWindowsFpuControl;
  uc_reg_write(engine_, UC_X86_REG_FPCW, &control);
}

EmulatedCallGate::~EmulatedCallGate() = default;

// Records the fault before throwing, which makes it permanent for this gate. Code addresses are
// given relative to the base, so code at base + 0x1234 is reported as offset 0x1234 wherever the
// image lies.
void EmulatedCallGate::fail(const char* what, const std::string& problem, std::uint32_t where, const char* place) {
  const bool in_module = where >= base_ && memory_.is_code(where);
  fault_.emplace(path_, what,
                 problem + " (" + place + " at " + (in_module ? "module offset " + address_text(where - base_) : address_text(where)) + ")");
  throw *fault_;
}

std::string EmulatedCallGate::describe_stop(int error, std::uint32_t eip) const {
  const EmulatedMemory::Access& access = memory_.bad_access();
  const ModuleAddress at = access.address;
  // Tested before the error code, because the memory's own note of a guard write says more than
  // the engine's error does.
  if (access.into_guard) return "wrote past " + memory_.what_lies_at(at) + " at " + address_text(at);
  switch (error) {
    // The engine stopped without an error and the code reached neither the host nor the sentinel,
    // so the instruction budget ran out.
    case UC_ERR_OK: return "did not return within " + std::to_string(kInstructionBudget) + " instructions";
    case UC_ERR_WRITE_PROT:
      return memory_.is_code(at) ? "wrote to its own code at " + address_text(at) : "wrote to read-only data at " + address_text(at);
    case UC_ERR_WRITE_UNMAPPED: {
      const std::string place = memory_.what_lies_at(at);
      // The test is for a prefix: a place described as "the end of" something reads "wrote past
      // the end of", not "wrote to the end of".
      if (place.rfind("the end of ", 0) == 0) return "wrote past " + place + " at " + address_text(at);
      return "wrote to " + place + " at " + address_text(at);
    }
    case UC_ERR_READ_UNMAPPED:
    case UC_ERR_READ_PROT: return "read " + memory_.what_lies_at(at) + " at " + address_text(at);
    case UC_ERR_FETCH_UNMAPPED:
    case UC_ERR_FETCH_PROT: return "jumped to " + address_text(eip) + ", outside its code";
    case UC_ERR_INSN_INVALID: return "ran an instruction the processor does not have";
    default: return std::string("stopped the processor: ") + uc_strerror(uc_err(error));
  }
}

std::uint32_t EmulatedCallGate::stack_word(std::uint32_t address, const char* what) {
  std::uint32_t value = 0;
  if (!memory_.read(address, &value, sizeof value)) fail(what, "left its stack pointer outside its stack", address);
  return value;
}

// Arguments are 32-bit words in the order they are passed. `returns_double` says whether the
// result is taken from ST0 as well as EAX; without it st0 must not be relied on.
EmulatedCallGate::Result EmulatedCallGate::call(ModuleAddress code, const std::vector<std::uint32_t>& arguments,
                                                 const char* what, bool returns_double) {
  if (fault_) throw *fault_;
  // Must come before any register is changed, as it saves the interrupted run. It also raises
  // depth_, so a depth above 1 below means a nested call.
  const NestedCall nested(engine_, depth_);
  // A call the host makes while the module waits in a service runs below the waiting call's stack.
  const std::uint32_t stack_top = depth_ > 1 ? read_register(engine_, UC_X86_REG_ESP) - 64 : kStackBase + kStackSize - 64;
  const std::uint32_t argument_bytes = std::uint32_t(4 * arguments.size());
  // Leaves room for the return address below the arguments. An outermost call with two words has
  // stack_top 0x1FFFC0, so the sentinel goes to 0x1FFFB4 and the arguments to 0x1FFFB8 and
  // 0x1FFFBC.
  std::uint32_t esp = stack_top - argument_bytes - 4;
  const std::uint32_t sentinel = kReturnSentinel;
  if (!memory_.write(esp, &sentinel, 4) ||
      (argument_bytes != 0 && !memory_.write(esp + 4, arguments.data(), argument_bytes)))
    fail(what, "has no stack left for the call", std::uint32_t(code));
  write_register(engine_, UC_X86_REG_ESP, esp);

  std::uint64_t pc = code;
  for (std::size_t answered = 0;; ++answered) {
    // Clears the note of the previous run, so that a stop is not described by an older access.
    memory_.forget_bad_access();
    const uc_err error = uc_emu_start(engine_, pc, 0, 0, kInstructionBudget);
    // Asked before the engine's error is interpreted, since a forbidden instruction has its own
    // message and place.
    if (const std::optional<ForbiddenInstructions::Stop> stop = forbidden_.take())
      fail(what, stop->problem, stop->eip, stop->place);
    const std::uint32_t eip = read_register(engine_, UC_X86_REG_EIP);
    // Neither the sentinel nor the thunks are mapped, so a fetch error at one of them is the
    // expected way out. Slot 48 lies at 0x300300; a jump to 0x300308 falls between thunks and
    // counts as a fault.
    const bool returned = error == UC_ERR_FETCH_UNMAPPED && eip == kReturnSentinel;
    const bool at_thunk = error == UC_ERR_FETCH_UNMAPPED && eip >= kThunkBase &&
                          eip < kThunkBase + kThunkCount * kThunkSpacing && (eip - kThunkBase) % kThunkSpacing == 0;
    if (!returned && !at_thunk) fail(what, describe_stop(error, eip), eip);
    // Means nothing after a return, and is used only when the code stopped at a thunk.
    const std::uint32_t slot = (eip - kThunkBase) / kThunkSpacing;
    // Caught at the latest as the code leaves for the host, before the host takes its result or answers its call.
    if (const std::optional<ForbiddenInstructions::Stop> pending = forbidden_.pending_x87_exception())
      fail(what,
           pending->problem + ", still pending when it " +
               (returned ? std::string("returned to the host") : std::string("called ") + callee(slot)),
           pending->eip, pending->place);
    if (returned) break;
    // The millionth answer is still given; the next request fails.
    if (answered == kMaxAnswersPerCall)
      fail(what, "called the host more than " + std::to_string(kMaxAnswersPerCall) + " times in one call", eip);
    pc = answer(slot, what);
  }
  // After the return address is popped, ESP should have moved past the arguments as well. With two
  // words it goes from 0x1FFFB8 to 0x1FFFC0, which gives 8; a routine that leaves them on the
  // stack gives 0 and is refused.
  const std::uint32_t popped = read_register(engine_, UC_X86_REG_ESP) - (stack_top - argument_bytes);
  if (popped != argument_bytes)
    fail(what,
         "pops " + std::to_string(std::int32_t(popped)) + " bytes of arguments on return where the __stdcall convention pops " +
             std::to_string(argument_bytes),
         std::uint32_t(code), "routine");

  Result result;
  result.eax = read_register(engine_, UC_X86_REG_EAX);
  if (returns_double) {
    long double st0 = 0;
    // ST0 is read as its raw ten bytes and copied into a long double, which relies on the host's
    // long double having the x87 extended format.
    std::uint8_t bytes[10] = {};
    uc_reg_read(engine_, UC_X86_REG_ST0, bytes);
    std::memcpy(&st0, bytes, sizeof bytes);
    result.st0 = double(st0);
    // The caller pops the result: leave the x87 stack empty, as every call finds it.
    const std::uint16_t empty_status = 0, all_empty = 0xFFFF;
    uc_reg_write(engine_, UC_X86_REG_FPSW, &empty_status);
    uc_reg_write(engine_, UC_X86_REG_FPTAG, &all_empty);
  }
  return result;
}

// At a thunk, ESP points at the return address and the arguments start 4 bytes above it. The
// function plays the callee's part: it sets EAX, pops the return address and any arguments the
// callee owns, and returns the address to resume at. A service with three arguments moves ESP by 4
// + 12 = 16.
std::uint32_t EmulatedCallGate::answer(std::uint32_t slot, const char* what) {
  const std::uint32_t esp = read_register(engine_, UC_X86_REG_ESP);
  const std::uint32_t return_address = stack_word(esp, what);
  const auto argument = [&](std::uint32_t i) { return stack_word(esp + 4 + 4 * i, what); };
  std::uint32_t popped = 0, result = 0;
  if (slot == kWsprintfSlot) {
    result = format_text(esp, what);  // variadic: the caller pops
  } else if (slot < kServiceSlotCount) {
    const panel_service::Row service = panel_service_in(slot);
    popped = 4 * service.arguments;
    ServiceSink* host = sink();
    if (host == nullptr) fail(what, "called the host's services before the host gave them", return_address);
    ServiceArguments arguments{};
    for (std::uint32_t i = 0; i < service.arguments; ++i) arguments[i] = argument(i);
    try {
      host->answer(slot, arguments);
    } catch (const ModuleFault&) {
      throw;  // a callback the service ran faulted: the whole call fails
    } catch (const std::exception& e) {
      // Other exceptions are reported to the sink; unless that throws too, the module goes on with
      // 0 in EAX, the value every service returns here.
      host->service_failed(callee(slot), e.what());
    }
  } else {
    fail(what, "called an import the host does not provide", return_address);
  }
  write_register(engine_, UC_X86_REG_EAX, result);
  write_register(engine_, UC_X86_REG_ESP, esp + 4 + popped);
  return return_address;
}

// The stack holds the return address, the buffer, the format and then the variable arguments,
// which therefore start at esp + 12. The text is completed on the host's side before any of it is
// written to the module. The returned length leaves out the closing zero, which is written as
// well.
std::uint32_t EmulatedCallGate::format_text(std::uint32_t esp, const char* what) {
  class StackArguments final : public FormatArguments {
   public:
    StackArguments(EmulatedCallGate& gate, std::uint32_t next, std::uint32_t caller, const char* what)
        : gate_(gate), next_(next), caller_(caller), what_(what) {}
    std::uint32_t next_word() override {
      // The caller's arguments lie below the stack's top; a format that reads past it asks for more than were passed.
      if (next_ + 4 > kStackBase + kStackSize)
        gate_.fail(what_, "called wsprintfA with a format that takes more arguments than the call passes, past the top "
                          "of its stack", caller_, "return address");
      const std::uint32_t word = gate_.stack_word(next_, what_);
      next_ += 4;
      return word;
    }
    std::string string_at(std::uint32_t address, std::size_t max_length) override {
      std::string text;
      if (!gate_.module_string(address, max_length, text))
        gate_.refuse_import("wsprintfA", "was given a %s argument at " + address_text(address) +
                                             " that is no text the module can read");
      return text;
    }

   private:
    EmulatedCallGate& gate_;
    std::uint32_t next_;
    std::uint32_t caller_;
    const char* what_;
  };
  const std::uint32_t caller = stack_word(esp, what);
  const std::uint32_t buffer = stack_word(esp + 4, what);
  const std::uint32_t format_address = stack_word(esp + 8, what);
  std::string format;
  if (!module_string(format_address, kMaxFormatLength, format))
    refuse_import("wsprintfA", "was given a format string at " + address_text(format_address) +
                                   " that is no text the module can read");
  StackArguments arguments(*this, esp + 12, caller, what);
  const std::string text = windows_format(format, arguments);
  if (!memory_.write(buffer, text.c_str(), text.size() + 1))
    fail(what, "gave wsprintfA a buffer at " + address_text(buffer) + " that it may not write", stack_word(esp, what));
  return std::uint32_t(text.size());
}

// Reads a byte at a time, so a string that ends just before unreadable memory still succeeds.
// Reaching max_length without a zero also counts as success, with the text cut there. On failure
// `text` keeps the characters read so far.
bool EmulatedCallGate::module_string(std::uint32_t address, std::size_t max_length, std::string& text) const {
  text.clear();
  for (char c = 0; text.size() < max_length; text += c) {
    if (!memory_.read(address + std::uint32_t(text.size()), &c, 1)) return false;
    if (c == '\0') return true;
  }
  return true;
}

// Unlike fail, this leaves fault_ unset, so the module can carry on unless the sink throws.
void EmulatedCallGate::refuse_import(const char* import, const std::string& why) {
  if (ServiceSink* host = sink()) host->service_failed(import, why);
}

void EmulatedCallGate::routine(ModuleAddress code, const char* what) { call(code, {}, what, false); }

void EmulatedCallGate::routine(ModuleAddress code, std::uint32_t value, const char* what) {
  call(code, {value}, what, false);
}

double EmulatedCallGate::input_callback(ModuleAddress code, ModuleAddress variable, const char* what) {
  return call(code, {std::uint32_t(variable)}, what, true).st0;
}

// The double is passed as two stack words, low half first: 1.0 becomes 0x00000000 and then
// 0x3FF00000.
double EmulatedCallGate::value_transform(ModuleAddress code, double value, const char* what) {
  std::uint32_t words[2];
  std::memcpy(words, &value, sizeof words);
  return call(code, {words[0], words[1]}, what, true).st0;
}

std::uint32_t EmulatedCallGate::region_handler(ModuleAddress code, std::uint32_t position, std::uint32_t event_flags,
                                               const char* what) {
  return call(code, {position, event_flags}, what, false).eax;
}

// Passes the three arguments of a Windows DLL entry point: the module's base, the reason and a
// zero. The result in EAX is handed back unjudged.
std::uint32_t EmulatedCallGate::entry(ModuleAddress code, std::uint32_t reason) {
  return call(code, {std::uint32_t(base_), reason, 0}, "the entry routine", false).eax;
}
