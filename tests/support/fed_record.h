#pragma once
// A record sent to a live feed as a simulator sends it, and the wait until the
// feed has taken it, so that a test's next round applies it.
#include <chrono>
#include <cstdint>
#include <string>

#include "host/feed/feed.h"
#include "tests/support/eventually.h"
#include "tests/support/stand_in_simulator.h"

// Sends the record to the feed's port; whether the feed took it within two seconds.
inline bool send_record(const StandInSimulator& simulator, const Feed& feed, const std::string& record) {
  const std::uint64_t before = feed.status().records;
  simulator.send(feed.description().port, record);
  return eventually([&] { return feed.status().records != before; }, std::chrono::seconds(2));
}
