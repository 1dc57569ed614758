#pragma once
// Moments of the push, for whoever measures its delays (a benchmark). Each is
// called, when set, on the thread where it happens; unset, nothing is timed.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

class PushSession;

struct PushWatch {
  using Clock = std::chrono::steady_clock;
  // The panel's round `round` has run and left its frame, at `at`. On the rounds' thread.
  std::function<void(std::uint64_t round, Clock::time_point at)> round;
  // The frame of round `round` has been painted at the panel's own size as paint
  // `paint`, and the pages' message encoded, offered to every page from `made`
  // on. On that scale's thread, after the offers.
  std::function<void(std::uint64_t paint, std::uint64_t round, Clock::time_point made)> published;
  // A page's message up to `paint` has been handed whole to its socket. On the I/O thread.
  std::function<void(const PushSession& page, std::uint64_t paint, std::size_t bytes, Clock::time_point at)> written;
};
