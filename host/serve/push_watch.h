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
  // A round's paint has been made and encoded, and is offered to every page
  // from `made` on. On the rounds' thread, after the offers.
  std::function<void(std::uint64_t paint, Clock::time_point made)> published;
  // A page's message up to `paint` has been handed whole to its socket. On the I/O thread.
  std::function<void(const PushSession& page, std::uint64_t paint, std::size_t bytes, Clock::time_point at)> written;
};
