#pragma once
// Tries with a wrong key, counted by client address, so that no one can guess
// keys: an address whose `tries` wrong keys fall within `window` waits until
// the first of them is that old (the server answers 429 with Retry-After). The
// same wrong key again (a page that still holds a replaced key, reconnecting)
// is no new try. An IPv6 address counts by its /64, which one machine gets
// whole. At most `addresses` are kept: past that, the one whose last failure is
// oldest is forgotten. The clock is the caller's, so a test can turn it. Safe
// from any thread.
#include <boost/asio/ip/address.hpp>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FailedTries {
 public:
  using Clock = std::chrono::steady_clock;
  struct Limits {
    std::size_t tries = 10;
    Clock::duration window = std::chrono::minutes(1);
    std::size_t addresses = 4096;
  };

  FailedTries() : FailedTries(Limits{}) {}
  explicit FailedTries(Limits limits);

  // How long the client must wait before it may try a key again, in whole
  // seconds rounded up; zero when it may try now.
  std::chrono::seconds wait(const boost::asio::ip::address& client, Clock::time_point now);
  // A try with a key of no role.
  void failed(const boost::asio::ip::address& client, std::string_view presented, Clock::time_point now);
  // The addresses counted now.
  std::size_t tracked() const;

 private:
  using Counted = std::array<std::uint8_t, 16>;  // the address as IPv6, a /64 for IPv6 itself
  struct CountedHash {
    std::size_t operator()(const Counted& address) const;
  };
  struct Failure {
    Clock::time_point at;
    std::string key;  // cut to the longest a key can be: no hash that a guesser could make collide
  };
  struct Address {
    std::vector<Failure> failures;  // oldest first, within the window, at most `tries`
    std::list<Counted>::iterator in_order;
  };
  static Counted counted(const boost::asio::ip::address& client);
  void forget_old(Address& address, Clock::time_point now) const;

  const Limits limits_;
  mutable std::mutex mutex_;
  std::unordered_map<Counted, Address, CountedHash> addresses_;
  std::list<Counted> by_last_failure_;  // oldest first
};
