#pragma once
// A panel's rounds, run on a thread of their own at the panel's cadence until
// the clock stops. A round late by more than a second (a slow module) starts
// the count afresh rather than racing to catch up.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class RoundClock {
 public:
  // Starts at once: `round` every 1/cadence seconds.
  RoundClock(double cadence, std::function<void()> round);
  ~RoundClock() { stop(); }
  RoundClock(const RoundClock&) = delete;
  RoundClock& operator=(const RoundClock&) = delete;

  // Waits for a round under way to end; no round starts after.
  void stop();

 private:
  void run(double cadence);

  std::function<void()> round_;
  std::mutex mutex_;
  std::condition_variable stop_signal_;  // wakes the wait between two rounds
  bool running_ = true;
  std::thread thread_;
};
