#pragma once
// The wait of a test for what another thread brings about: a server's rounds,
// a feed's reader, a stand-in simulator, a file watcher.
#include <chrono>
#include <functional>
#include <thread>

// Asks again until `holds` does, for up to `within`; whether it held.
inline bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
