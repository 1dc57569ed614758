/*
 * Calls one function at a steady rate on its own thread, counting each due time from the one
 * before rather than from the end of the round, so a short delay does not shift the rounds after
 * it.
 */
#include "host/workbench/round_clock.h"

#include <chrono>

// thread_ is the last member, so the mutex, the signal and the flag that run() uses exist before
// the thread starts.
RoundClock::RoundClock(double cadence, std::function<void()> round)
    : round_(std::move(round)), thread_([this, cadence] { run(cadence); }) {}

void RoundClock::stop() {
  {
    const std::lock_guard lock(mutex_);
    running_ = false;
  }
  stop_signal_.notify_all();
  // The destructor calls stop() again after an explicit stop, when there is nothing left to join.
  // The round itself must not call it, as the thread would join itself.
  if (thread_.joinable()) thread_.join();
}

void RoundClock::run(double cadence) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cadence));
  auto next = Clock::now();
  std::unique_lock lock(mutex_);
  while (running_) {
    lock.unlock();
    round_();
    next += period;
    if (Clock::now() - next > std::chrono::seconds(1)) next = Clock::now();
    lock.lock();
    stop_signal_.wait_until(lock, next, [this] { return !running_; });
  }
}
