#pragma once
// Pages reading the workbench's push over loopback, as many as asked, all on
// one thread of their own reading asynchronously, each noting when every
// message arrived, which paint it brings and its size.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct PushArrival {
  std::uint64_t paint = 0;
  std::size_t bytes = 0;
  std::size_t boxes = 0;
  std::chrono::steady_clock::time_point at;
};

class PushedPages {
 public:
  // Connects `count` pages to `target` (e.g. /api/push?format=png) and starts reading.
  // Throws std::runtime_error when a handshake fails.
  PushedPages(int port, const std::string& target, int count)
      : PushedPages(port, std::vector<std::string>(std::size_t(count), target)) {}
  // A page to each target, in order.
  PushedPages(int port, const std::vector<std::string>& targets);
  ~PushedPages();
  PushedPages(const PushedPages&) = delete;
  PushedPages& operator=(const PushedPages&) = delete;

  // Whether every page has had at least one message, waiting up to `timeout`.
  bool all_heard(std::chrono::milliseconds timeout) const;
  // The readers' thread's processor clock, for taking its share out of the process's.
  clockid_t cpu_clock() const;
  // Stops reading, then closes every page; the arrivals stay.
  void close();
  // Each page's arrivals in order. Only after close().
  const std::vector<PushArrival>& arrivals(int page) const;

 private:
  struct Reading;
  std::unique_ptr<Reading> reading_;
};
