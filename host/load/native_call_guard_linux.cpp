// The guard over calls into native module code on Linux: signal handlers on an
// alternate stack for the faults, and for the call limit a watchdog thread that
// signals a thread whose call has spent its limit. The watchdog counts only the
// time a thread spends in module code: each time it looks, it adds the time
// since it last looked to a call whose module code is running then. A thread
// only marks, as it goes in and out of module code, whether it is there: no
// clock is read and no system call made on the way.
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <sys/syscall.h>

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "host/load/native_call_guard.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
// The watchdog signals a thread whose call ran past its limit with this.
constexpr int kLimitSignal = SIGALRM;
constexpr std::size_t kHandlerStack = 64 * 1024;
// How often the watchdog looks: a call is stopped at most this late.
constexpr auto kWatchPeriod = std::chrono::milliseconds(20);

// What the watchdog sees of a thread that calls module code.
struct ThreadWatch {
  pthread_t thread{};
  std::atomic<std::uint64_t> serial{0};    // of the outermost call, new for each
  std::atomic<std::int64_t> limit_ns{0};   // of the outermost call running; 0 for none, or no limit
  std::atomic<bool> in_module{false};      // its module code runs now
  std::atomic<std::uint64_t> stopped{0};   // the serial the watchdog signalled
  // The watchdog's own count of the module time the call of `counted` has spent.
  std::uint64_t counted = 0;
  std::int64_t spent_ns = 0;
};

std::mutex watches_mutex;
std::vector<ThreadWatch*>& watches() {
  static auto* all = new std::vector<ThreadWatch*>;  // outlives every thread
  return *all;
}

// A thread's watch, known to the watchdog while the thread lives.
struct Registration {
  ThreadWatch watch;
  Registration() {
    watch.thread = pthread_self();
    const std::lock_guard lock(watches_mutex);
    watches().push_back(&watch);
  }
  ~Registration() {
    const std::lock_guard lock(watches_mutex);
    std::erase(watches(), &watch);
  }
};

thread_local GuardedCall* innermost = nullptr;
thread_local bool thread_ready = false;
thread_local ThreadWatch* own_watch = nullptr;
thread_local void* handler_stack = nullptr;

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

[[noreturn]] void watch_calls() {
  std::int64_t last = monotonic_ns();
  for (;;) {
    std::this_thread::sleep_for(kWatchPeriod);
    const std::int64_t now = monotonic_ns();
    const std::int64_t elapsed = now - last;
    last = now;
    const std::lock_guard lock(watches_mutex);
    for (ThreadWatch* w : watches()) {
      const std::uint64_t serial = w->serial.load();
      const std::int64_t limit = w->limit_ns.load();
      if (limit == 0) continue;
      if (w->counted != serial) {
        w->counted = serial;
        w->spent_ns = 0;
      }
      if (w->in_module.load(std::memory_order_relaxed)) w->spent_ns += elapsed;
      if (w->spent_ns < limit || w->serial.load() != serial) continue;
      w->stopped.store(serial);
      pthread_kill(w->thread, kLimitSignal);
    }
  }
}

struct sigaction previous_actions[NSIG];
std::once_flag handlers_installed;

// The guard pages after lent buffers, read by the handler: slots of a page and its name.
constexpr std::size_t kWatchedPages = 4096;
std::array<std::atomic<std::uintptr_t>, kWatchedPages> watched_pages{};
std::array<const char*, kWatchedPages> watched_names{};

// A message built without allocating: text and hexadecimal numbers into a fixed buffer.
class Message {
 public:
  void clear() { length_ = problem_begin_ = problem_end_ = 0; }
  // The part that says what the module did, which the raised fault carries.
  void begin_problem() { problem_begin_ = length_; }
  void end_problem() { problem_end_ = length_; }
  std::string problem() const { return std::string(buffer_ + problem_begin_, buffer_ + problem_end_); }

  Message& text(const char* s) {
    while (*s != '\0' && length_ < sizeof buffer_) buffer_[length_++] = *s++;
    return *this;
  }
  Message& hex(std::uintptr_t value) {
    char digits[2 * sizeof value];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value & 0xF];
      value >>= 4;
    } while (value != 0);
    text("0x");
    while (n > 0 && length_ < sizeof buffer_) buffer_[length_++] = digits[--n];
    return *this;
  }
  Message& decimal(std::uint64_t value) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = char('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (n > 0 && length_ < sizeof buffer_) buffer_[length_++] = digits[--n];
    return *this;
  }
  void write_out() const {
    std::size_t done = 0;
    while (done < length_) {
      const ssize_t n = ::write(STDERR_FILENO, buffer_ + done, length_ - done);
      if (n <= 0) break;
      done += std::size_t(n);
    }
  }

 private:
  char buffer_[2048];
  std::size_t length_ = 0;
  std::size_t problem_begin_ = 0;
  std::size_t problem_end_ = 0;
};

// The stop the handler reported last on this thread, for the guarded call it lands in.
struct Stop {
  Message message;
  int signal = 0;
  bool in_module = false;  // at an instruction of the module: the call can be abandoned
};
thread_local Stop last_stop;

std::uintptr_t instruction_of(const void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return std::uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
  return std::uintptr_t(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
  return std::uintptr_t(uc->uc_mcontext.pc);
#else
  (void)uc;
  return 0;
#endif
}

std::uintptr_t stack_pointer_of(const void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return std::uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__i386__)
  return std::uintptr_t(uc->uc_mcontext.gregs[REG_ESP]);
#elif defined(__aarch64__)
  return std::uintptr_t(uc->uc_mcontext.sp);
#else
  (void)uc;
  return 0;
#endif
}

const char* watched_page_name(std::uintptr_t address) {
  const std::uintptr_t page = address & ~std::uintptr_t(sysconf(_SC_PAGESIZE) - 1);
  for (std::size_t i = 0; i < kWatchedPages; ++i)
    if (page != 0 && watched_pages[i].load(std::memory_order_relaxed) == page) return watched_names[i];
  return nullptr;
}

const char* signal_description(int signal) {
  switch (signal) {
    case SIGSEGV: return "crashed: segmentation fault (SIGSEGV)";
    case SIGBUS: return "crashed: bus error (SIGBUS)";
    case SIGILL: return "crashed: illegal instruction (SIGILL)";
    case SIGFPE: return "crashed: arithmetic fault (SIGFPE)";
    default: return "crashed";
  }
}

void describe_fault(Message& m, int signal, const siginfo_t* info, const void* context) {
  m.text(signal_description(signal));
  if (signal != SIGSEGV && signal != SIGBUS) return;
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  // Sent, or a protection fault the processor gives no address for.
  if (info->si_code <= 0 || info->si_code == SI_KERNEL) return;
  const std::uintptr_t sp = stack_pointer_of(context);
  if (const char* name = watched_page_name(address)) {
    m.text(" writing past ").text(name).text(" at ").hex(address);
  } else if (signal == SIGSEGV && address + kHandlerStack >= sp && address < sp + kHandlerStack) {
    m.text(": it overflowed its stack at ").hex(address);
  } else {
    m.text(" at address ").hex(address);
  }
}

void describe_limit(Message& m, double seconds) {
  const auto milliseconds = std::uint64_t(std::llround(seconds * 1000));
  m.text("did not return within ").decimal(milliseconds / 1000);
  if (milliseconds % 1000 != 0) {
    char fraction[4] = {char('0' + milliseconds / 100 % 10), char('0' + milliseconds / 10 % 10),
                        char('0' + milliseconds % 10), '\0'};
    for (int i = 2; i > 0 && fraction[i] == '0'; --i) fraction[i] = '\0';
    m.text(".").text(fraction);
  }
  m.text(" s");
}

void on_signal(int signal, siginfo_t* info, void* context) {
  GuardedCall* call = innermost;
  // A limit that ran out as its call returned, or for a call before this one.
  if (signal == kLimitSignal && (call == nullptr || own_watch->limit_ns.load() == 0 ||
                                 own_watch->stopped.load() != own_watch->serial.load()))
    return;
  if (call == nullptr) {
    // Not module code: the signal is handled as it was before the guard.
    sigaction(signal, &previous_actions[signal], nullptr);
    if (info->si_code <= 0) raise(signal);
    return;
  }
  const std::uintptr_t at = instruction_of(context);
  const NativeModuleSite& module = *call->module;
  const bool in_module = at >= module.begin && at < module.end;
  // The module waits on the host: the watchdog signals again once its own code runs.
  if (signal == kLimitSignal && !in_module && module.end != 0) return;
  Stop& stop = last_stop;
  stop.signal = signal;
  stop.in_module = in_module;
  Message& m = stop.message;
  m.clear();
  m.text("gauge host: ").text(module.path.c_str()).text(": ").text(call->what).text(": ");
  m.begin_problem();
  if (signal == kLimitSignal)
    describe_limit(m, call->limit_seconds);
  else
    describe_fault(m, signal, info, context);
  if (in_module)
    m.text(" (instruction at module offset ").hex(at - module.begin).text(")");
  else
    m.text(" (instruction at ").hex(at).text(", outside the module)");
  m.end_problem();
  m.text("\n").write_out();
  siglongjmp(call->landing, 1);
}

void install_handlers() {
  struct sigaction action {};
  action.sa_sigaction = on_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int signal : kFaultSignals) sigaction(signal, &action, &previous_actions[signal]);
  sigaction(kLimitSignal, &action, &previous_actions[kLimitSignal]);
}

// A stack for the handler, so a stack overflow is reported too, and the thread's timer.
void prepare_thread() {
  std::call_once(handlers_installed, install_handlers);
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    void* stack = mmap(nullptr, kHandlerStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack != MAP_FAILED) {
      const stack_t ours{stack, 0, kHandlerStack};
      if (sigaltstack(&ours, nullptr) == 0) handler_stack = stack;
    }
  }
  static thread_local Registration registration;
  own_watch = &registration.watch;
  static std::once_flag watchdog_started;
  std::call_once(watchdog_started, [] { std::thread(watch_calls).detach(); });
  thread_ready = true;
}

// Whether module code runs on this thread now, for the watchdog's count.
void mark_in_module(bool in_module) { own_watch->in_module.store(in_module, std::memory_order_relaxed); }

// An outermost call starts: a new serial, with its limit, its time counted from nothing.
void start_call(const GuardedCall& outermost) {
  own_watch->serial.fetch_add(1);
  own_watch->limit_ns.store(outermost.limit_seconds > 0 ? std::int64_t(outermost.limit_seconds * 1e9) : 0);
}

void end_call() {
  mark_in_module(false);
  own_watch->limit_ns.store(0);
}

// After a jump out of the handler: its signal is unblocked again, the
// floating-point units are set as the host set them, whatever the module left
// there, and the memory checker forgets what the handler left on its stack.
void recover_from_handler(int signal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("fninit");
#if defined(__SSE__)
  const unsigned int mxcsr = 0x1F80;
  asm volatile("ldmxcsr %0" ::"m"(mxcsr));
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
  if (handler_stack != nullptr) __asan_unpoison_memory_region(handler_stack, kHandlerStack);
#endif
}

[[noreturn]] void end_process() {
  innermost = nullptr;
  std::cout.flush();
  std::fflush(nullptr);
  _exit(exit_code(last_stop.signal == kLimitSignal ? ExitStatus::ModuleHung : ExitStatus::ModuleCrashed));
}

}  // namespace

namespace native_call_guard {

void enter(GuardedCall& call) {
  if (!thread_ready) prepare_thread();
  call.outer = innermost;
  // The outermost call's limit covers the module code of every call it leads to.
  if (call.outer == nullptr) start_call(call);
  innermost = &call;
  mark_in_module(true);
}

void leave(GuardedCall& call) {
  innermost = call.outer;
  if (call.outer == nullptr)
    end_call();
  else
    mark_in_module(false);  // back in the host's service
}

void host_call_begins() {
  if (innermost != nullptr) mark_in_module(false);
}

void host_call_ends() {
  if (innermost != nullptr) mark_in_module(true);
}

void raise_stop(GuardedCall& call) {
  const Stop& stop = last_stop;
  // Outside the module what would be left behind on the stack may be the host's own calls.
  if (!stop.in_module) end_process();
  recover_from_handler(stop.signal);
  innermost = call.outer;
  if (call.outer == nullptr) {
    end_call();
  } else {
    // The module's code that called the host goes on once the service returns, with its limit afresh.
    const GuardedCall* outermost = call.outer;
    while (outermost->outer != nullptr) outermost = outermost->outer;
    start_call(*outermost);
    mark_in_module(false);
  }
  throw ModuleFault(call.module->path, call.what, stop.message.problem(),
                    stop.signal == kLimitSignal ? ModuleFault::Stop::Hung : ModuleFault::Stop::Crashed);
}

void watch_guard_page(std::uintptr_t page, const char* what) {
  for (std::size_t i = 0; i < kWatchedPages; ++i) {
    std::uintptr_t empty = 0;
    if (watched_pages[i].load(std::memory_order_relaxed) != 0) continue;
    watched_names[i] = what;
    if (watched_pages[i].compare_exchange_strong(empty, page)) return;
  }
}

void forget_guard_page(std::uintptr_t page) {
  for (std::size_t i = 0; i < kWatchedPages; ++i) {
    std::uintptr_t expected = page;
    if (watched_pages[i].compare_exchange_strong(expected, 0)) return;
  }
}

}  // namespace native_call_guard
