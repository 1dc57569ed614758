/*
 * Keeps, for each counted address, its recent wrong keys with their times, and derives the wait
 * from the oldest. A map finds the address and a list orders addresses by last failure; each map
 * entry holds its place in the list, so both must change together. One mutex guards them, and old
 * failures are dropped whenever an address is looked at, not by a timer.
 */
#include "host/access/failed_tries.h"

#include <algorithm>
#include <functional>
#include <string>

#include "host/access/access_key.h"

FailedTries::FailedTries(Limits limits) : limits_(limits) {}

std::size_t FailedTries::CountedHash::operator()(const Counted& address) const {
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(address.data()), address.size()));
}

FailedTries::Counted FailedTries::counted(const boost::asio::ip::address& client) {
  // IPv4 is counted in its mapped IPv6 form, so a client counts the same whether the socket
  // reports it as IPv4 or as mapped.
  if (client.is_v4()) return boost::asio::ip::make_address_v6(boost::asio::ip::v4_mapped, client.to_v4()).to_bytes();
  Counted bytes = client.to_v6().to_bytes();
  // Clears the lower 64 bits. A mapped IPv4 address is left whole: its own digits lie in those
  // bits, and clearing them would put all IPv4 clients under one count.
  if (!client.to_v6().is_v4_mapped()) std::fill(bytes.begin() + 8, bytes.end(), std::uint8_t(0));
  return bytes;
}

void FailedTries::forget_old(Address& address, Clock::time_point now) const {
  // Failures are in order of time, so all before the first recent one are old. One exactly
  // `window` old is dropped.
  const auto recent = std::find_if(address.failures.begin(), address.failures.end(),
                                   [&](const Failure& f) { return now - f.at < limits_.window; });
  address.failures.erase(address.failures.begin(), recent);
}

std::chrono::seconds FailedTries::wait(const boost::asio::ip::address& client, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  const auto found = addresses_.find(counted(client));
  if (found == addresses_.end()) return std::chrono::seconds(0);
  Address& address = found->second;
  forget_old(address, now);
  if (address.failures.empty()) {
    // The list's place goes first, as erasing the map entry ends `address`.
    by_last_failure_.erase(address.in_order);
    addresses_.erase(found);
    return std::chrono::seconds(0);
  }
  if (address.failures.size() < limits_.tries) return std::chrono::seconds(0);
  // With a window of 60 s and a first failure 12.5 s ago, 47.5 s are left, given as 48.
  const Clock::duration left = address.failures.front().at + limits_.window - now;
  return std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(left));
}

void FailedTries::failed(const boost::asio::ip::address& client, std::string_view presented, Clock::time_point now) {
  // With either limit at zero nothing is recorded; the steps below would otherwise take the front
  // of an empty list or vector.
  if (limits_.tries == 0 || limits_.addresses == 0) return;
  const std::lock_guard lock(mutex_);
  const Counted key = counted(client);
  auto found = addresses_.find(key);
  if (found == addresses_.end()) {
    if (addresses_.size() >= limits_.addresses) {
      // The map entry is erased first, because its key is read from the list's front.
      addresses_.erase(by_last_failure_.front());
      by_last_failure_.pop_front();
    }
    found = addresses_.emplace(key, Address{{}, by_last_failure_.insert(by_last_failure_.end(), key)}).first;
  } else {
    // Moves the address to the newest end without invalidating its iterator. This happens for a
    // repeated key too.
    by_last_failure_.splice(by_last_failure_.end(), by_last_failure_, found->second.in_order);
  }
  Address& address = found->second;
  forget_old(address, now);
  // Cut before the comparison, since the stored keys are cut: texts that differ only past 128
  // characters are one try.
  const std::string_view key_tried = presented.substr(0, kLongestAccessKey);
  const auto same = std::find_if(address.failures.begin(), address.failures.end(),
                                 [&](const Failure& f) { return f.key == key_tried; });
  // The first time is kept, so repeating a key does not lengthen the wait.
  if (same != address.failures.end()) return;
  if (address.failures.size() >= limits_.tries) address.failures.erase(address.failures.begin());
  address.failures.push_back({now, std::string(key_tried)});
}

std::size_t FailedTries::tracked() const {
  const std::lock_guard lock(mutex_);
  return addresses_.size();
}
