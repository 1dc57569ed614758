/*
 * Takes the emulated processor to ring 3 and turns what module code may not do there into a
 * recorded stop. enter_user_mode writes a descriptor table into its own page and runs one iret
 * from ring 0. After that the hooks of ForbiddenInstructions pass interrupts, port I/O and system
 * calls to stopped_at or stopped_at_interrupt, which note eip, keep the first problem and halt the
 * engine. The caller collects that stop with take() after a run, and asks pending_x87_exception()
 * about what the run left in the x87 status word.
 */
#include "host/load/emulated_user_mode.h"

#include <unicorn/unicorn.h>

#include <cstdio>
#include <stdexcept>

#include "host/load/emulated_address_map.h"
#include "host/load/emulated_memory.h"

namespace {

using namespace emulated;

// A flat 4 GiB segment of 32-bit code or data at a privilege level.
constexpr std::uint64_t flat_segment(int level, bool code) {
  // The access byte: present, privilege level in bits 5 and 6, a code or data segment, then
  // readable code or writable data. Ring-3 code gives 0x80 | 0x60 | 0x10 | 0x0A = 0xFA, ring-3
  // data 0xF2.
  const std::uint64_t access = 0x80 | std::uint64_t(level) << 5 | 0x10 | (code ? 0x0A : 0x02);
  // The base stays 0. The limit 0xFFFFF is split between the low 16 bits and bits 48 to 51, and
  // 0xC makes it count 4 KiB pages in a 32-bit segment, so ring-3 code is 0x00CFFA000000FFFF.
  return 0xFFFF | access << 40 | std::uint64_t(0xF) << 48 | std::uint64_t(0xC) << 52;
}

// Null, ring-0 code and data (to start from), ring-3 code and data.
constexpr std::uint64_t kDescriptors[] = {0, flat_segment(0, true), flat_segment(0, false), flat_segment(3, true),
                                          flat_segment(3, false)};
// A selector is the entry's index in kDescriptors times 8, so the order of that table and these
// constants must change together.
constexpr std::uint32_t kSystemCode = 0x08, kSystemData = 0x10;
// The low two bits ask for ring 3: entry 3 becomes 0x1B and entry 4 becomes 0x23.
constexpr std::uint32_t kUserCode = 0x18 | 3, kUserData = 0x20 | 3;
constexpr std::uint32_t kIretAt = kDescriptorPage + 0x100;  // the one instruction run at ring 0
constexpr std::uint32_t kUserStart = kDescriptorPage + 0x200;
constexpr std::uint32_t kNumericErrorBit = 0x20;  // CR0.NE: x87 exceptions raised as exceptions
constexpr std::uint16_t kX87Exceptions = 0x3F;     // the status word's flags, the control word's masks
constexpr std::uint16_t kX87ErrorSummary = 0x80;   // the status word's: an unmasked exception is pending

void write_register(uc_engine* engine, int which, std::uint32_t value) { uc_reg_write(engine, which, &value); }

// Turns a failed setup step into an exception, so that no module code runs on a half-prepared
// processor.
void check(uc_err error, const char* doing) {
  if (error != UC_ERR_OK) throw std::runtime_error(std::string("the emulator cannot ") + doing + ": " + uc_strerror(error));
}

std::uint16_t read_x87_word(uc_engine* engine, int which) {
  std::uint16_t value = 0;
  uc_reg_read(engine, which, &value);
  return value;
}

// The exception a status word raises under a control word: the lowest flagged
// one the control word unmasks, else the lowest flagged one.
std::string x87_exception(std::uint16_t status, std::uint16_t control) {
  // In the order of the status word's flag bits, bit 0 first, since the loop below uses the bit
  // number as the index.
  static const char* const names[] = {"invalid operation", "denormal operand", "zero divide",
                                      "overflow",          "underflow",        "inexact result"};
  // With status 0x05 (invalid operation and zero divide) and control 0x3B, only bit 2 is unmasked
  // and the result is "zero divide"; with control 0x3F nothing is unmasked and bit 0 gives
  // "invalid operation".
  const std::uint16_t unmasked = status & ~control & kX87Exceptions;
  const std::uint16_t flags = unmasked != 0 ? unmasked : status & kX87Exceptions;
  for (int bit = 0; bit < 6; ++bit)
    if (flags & (1u << bit)) return std::string("raised an unmasked x87 exception (") + names[bit] + ")";
  // Reached when none of the six flags is set, so there is no kind to name.
  return "raised an unmasked x87 exception";
}

// The system-only instruction at an address, by its opcode; empty when not one of them.
std::string system_instruction(const EmulatedMemory& memory, std::uint32_t eip) {
  std::uint8_t b[3] = {};
  // The first byte is read by itself, so a one-byte instruction at the very end of readable memory
  // can still be named.
  if (!memory.read(eip, b, 1)) return {};
  memory.read(eip + 1, b + 1, 2);
  switch (b[0]) {
    case 0xFA: return "cli";
    case 0xFB: return "sti";
    case 0xF4: return "hlt";
    case 0xE4: case 0xE5: case 0xEC: case 0xED: return "in";
    case 0xE6: case 0xE7: case 0xEE: case 0xEF: return "out";
    case 0x6C: case 0x6D: return "ins";
    case 0x6E: case 0x6F: return "outs";
    case 0xCF: return "iret";
    // 0x0F opens the two-byte opcodes, which the second switch tells apart.
    case 0x0F: break;
    default: return {};
  }
  switch (b[1]) {
    case 0x00: return "a local descriptor table or task register instruction";
    case 0x01: return "a descriptor table instruction";
    case 0x05: return "syscall";
    case 0x06: return "clts";
    case 0x08: return "invd";
    case 0x09: return "wbinvd";
    case 0x20: case 0x22: return "mov to or from a control register";
    case 0x21: case 0x23: return "mov to or from a debug register";
    case 0x30: return "wrmsr";
    case 0x32: return "rdmsr";
    case 0x33: return "rdpmc";
    case 0x34: return "sysenter";
    case 0x35: return "sysexit";
    default: return {};
  }
}

// The hooks are plain functions because the engine takes C callbacks; user is the
// ForbiddenInstructions object given when the hook was added.
void on_interrupt(uc_engine*, std::uint32_t number, void* user) {
  static_cast<ForbiddenInstructions*>(user)->stopped_at_interrupt(number);
}
// The engine needs a value for the port read; 0 stands in for it while the run is being stopped.
std::uint32_t on_port_in(uc_engine*, std::uint32_t, int, void* user) {
  static_cast<ForbiddenInstructions*>(user)->stopped_at("ran in, port I/O that only the system may do");
  return 0;
}
void on_port_out(uc_engine*, std::uint32_t, int, std::uint32_t, void* user) {
  static_cast<ForbiddenInstructions*>(user)->stopped_at("ran out, port I/O that only the system may do");
}
void on_syscall(uc_engine*, void* user) {
  static_cast<ForbiddenInstructions*>(user)->stopped_at("made a system call (syscall), which a gauge has no use for");
}
void on_sysenter(uc_engine*, void* user) {
  static_cast<ForbiddenInstructions*>(user)->stopped_at("made a system call (sysenter), which a gauge has no use for");
}

}  // namespace

void enter_user_mode(uc_struct* engine) {
  check(uc_mem_map(engine, kDescriptorPage, kPage, UC_PROT_READ | UC_PROT_WRITE | UC_PROT_EXEC), "map its descriptor table");
  check(uc_mem_write(engine, kDescriptorPage, kDescriptors, sizeof kDescriptors), "write its descriptor table");
  // The limit is the offset of the table's last byte: five entries of 8 bytes give 39.
  const uc_x86_mmr table{0, kDescriptorPage, sizeof kDescriptors - 1, 0};
  check(uc_reg_write(engine, UC_X86_REG_GDTR, &table), "load its descriptor table");
  // Loading a segment register looks its selector up in the table, so this has to follow the GDTR
  // write. Code and stack start at ring 0, from where iret can drop to ring 3.
  for (const int segment : {UC_X86_REG_CS, UC_X86_REG_SS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_FS, UC_X86_REG_GS})
    write_register(engine, segment, segment == UC_X86_REG_CS ? kSystemCode : kSystemData);
  // CR0 is read first so that only the numeric error bit changes and the processor's mode bits
  // stay as they are.
  std::uint32_t cr0 = 0;
  uc_reg_read(engine, UC_X86_REG_CR0, &cr0);
  write_register(engine, UC_X86_REG_CR0, cr0 | kNumericErrorBit);
  // iret pops eip, cs, eflags, esp, ss: to ring 3, interrupts off, stopping where it lands.
  const std::uint8_t iret = 0xCF;
  // Lowest address first, as iret pops it. 0x2 is eflags with just its fixed bit set, which leaves
  // interrupts off. esp and ss are popped because the privilege level changes.
  const std::uint32_t frame[] = {kUserStart, kUserCode, 0x2, kStackBase + kStackSize, kUserData};
  // The frame takes the top 20 bytes of the stack, which must already be mapped; once popped, esp
  // is back at the top and the module starts with an empty stack.
  const std::uint32_t esp = kStackBase + kStackSize - sizeof frame;
  check(uc_mem_write(engine, kIretAt, &iret, 1), "write its way to user mode");
  check(uc_mem_write(engine, esp, frame, sizeof frame), "write its way to user mode");
  write_register(engine, UC_X86_REG_ESP, esp);
  // The count of 1 and the end address both stop the engine right after the iret, so nothing at
  // kUserStart is run.
  check(uc_emu_start(engine, kIretAt, kUserStart, 0, 1), "enter user mode");
  // iret loads only cs and ss, and the processor clears data segment registers that still hold
  // ring-0 segments when it drops to ring 3, so these four are loaded again.
  for (const int segment : {UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_FS, UC_X86_REG_GS})
    write_register(engine, segment, kUserData);
  // The page is the processor's, not the module's: nothing of it may be read or run.
  check(uc_mem_protect(engine, kDescriptorPage, kPage, UC_PROT_NONE), "hide its descriptor table");
}

ForbiddenInstructions::ForbiddenInstructions(uc_struct* engine, const EmulatedMemory& memory)
    : engine_(engine), memory_(memory) {
  uc_hook hook = 0;
  // A range that begins at 1 and ends at 0 is empty, which the engine takes to mean every address.
  // The hooks keep this object's address, one reason it cannot be copied.
  uc_hook_add(engine_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(on_interrupt), this, 1, 0);
  hooks_[0] = hook;
  uc_hook_add(engine_, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_port_in), this, 1, 0, UC_X86_INS_IN);
  hooks_[1] = hook;
  uc_hook_add(engine_, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_port_out), this, 1, 0, UC_X86_INS_OUT);
  hooks_[2] = hook;
  uc_hook_add(engine_, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_syscall), this, 1, 0, UC_X86_INS_SYSCALL);
  hooks_[3] = hook;
  uc_hook_add(engine_, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_sysenter), this, 1, 0, UC_X86_INS_SYSENTER);
  hooks_[4] = hook;
}

ForbiddenInstructions::~ForbiddenInstructions() {
  // Removes the hooks before the object they point to is gone; the engine must therefore outlive
  // this object.
  for (const std::size_t hook : hooks_)
    if (hook != 0) uc_hook_del(engine_, hook);
}

std::optional<ForbiddenInstructions::Stop> ForbiddenInstructions::take() {
  std::optional<Stop> stop;
  // The swap leaves stop_ empty. A stop left in place would be kept over the next run's, since
  // only the first one is recorded.
  stop.swap(stop_);
  return stop;
}

void ForbiddenInstructions::stopped_at(const char* problem) {
  std::uint32_t eip = 0;
  uc_reg_read(engine_, UC_X86_REG_EIP, &eip);
  // Only the first problem counts; a later hook in the same run must not replace it.
  if (!stop_) stop_ = Stop{eip, problem};
  uc_emu_stop(engine_);
}

void ForbiddenInstructions::stopped_at_interrupt(std::uint32_t number) {
  std::uint32_t eip = 0;
  uc_reg_read(engine_, UC_X86_REG_EIP, &eip);
  std::string problem;
  switch (number) {
    case 0: problem = "divided by zero"; break;
    case 3: problem = "ran int3, a breakpoint no debugger answers"; break;
    // The general protection fault leaves eip at the instruction that raised it, so its bytes tell
    // which one it was. An opcode that system_instruction does not list gets the general wording.
    case 13: {
      const std::string instruction = system_instruction(memory_, eip);
      problem = instruction.empty() ? "ran an instruction a user-mode module may not run (a protection fault)"
                                    : "ran " + instruction + ", an instruction only the system may run";
      break;
    }
    // The x87 error vector, which the processor uses because enter_user_mode set the numeric error
    // bit in CR0.
    case 16:
      problem = x87_exception(read_x87_word(engine_, UC_X86_REG_FPSW), read_x87_word(engine_, UC_X86_REG_FPCW));
      break;
    default: {
      // The longest text, with eight hexadecimal digits, takes well under 96 bytes.
      char text[96];
      std::snprintf(text, sizeof text, "raised interrupt 0x%X, a system call or trap a gauge has no use for", number);
      problem = text;
    }
  }
  if (!stop_) stop_ = Stop{eip, problem};
  uc_emu_stop(engine_);
}

std::optional<ForbiddenInstructions::Stop> ForbiddenInstructions::pending_x87_exception() const {
  const std::uint16_t status = read_x87_word(engine_, UC_X86_REG_FPSW);
  // Quick way out: neither the summary bit nor an exception flag is set.
  if ((status & (kX87ErrorSummary | kX87Exceptions)) == 0) return std::nullopt;
  // A flag the control word unmasks is pending too, set before a later fldcw unmasked it.
  const std::uint16_t control = read_x87_word(engine_, UC_X86_REG_FPCW);
  // Masked flags alone are no fault: status 0x04 under control 0x3F gives none, but once control
  // is 0x3B bit 2 is unmasked and the zero divide is reported even with the summary bit clear.
  if ((status & kX87ErrorSummary) == 0 && (status & ~control & kX87Exceptions) == 0) return std::nullopt;
  std::uint64_t last = 0;  // the engine writes the register at its full width
  uc_reg_read(engine_, UC_X86_REG_FIP, &last);
  // The address is that of the last x87 instruction and not of the current one, so place says so.
  return Stop{std::uint32_t(last), x87_exception(status, control), "last x87 instruction"};
}
