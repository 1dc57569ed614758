#pragma once
// What a feed did with the key events it was given: sent, or not sent and why.
// Kept under the feed's own lock, beside whatever else that lock guards.

#include <cstdint>

#include "host/feed/feed.h"

struct SendTally {
  std::uint64_t sent = 0;
  std::uint64_t unsent = 0;
  const char* last_unsent = nullptr;  // a fixed text

  // Counts an event sent; true, what a feed's send() answers then.
  bool count_sent() {
    ++sent;
    return true;
  }
  // Counts an event not sent for the reason why; false, what send() answers then.
  bool refuse(const char* why) {
    ++unsent;
    last_unsent = why;
    return false;
  }
  void fill(FeedStatus& status) const {
    status.sent = sent;
    status.unsent = unsent;
    status.last_unsent = last_unsent;
  }
};
