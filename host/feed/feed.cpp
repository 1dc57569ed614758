/*
 * Finds a drop count by comparing the reason's text, not its pointer, and gives each feed state
 * its word.
 */
#include "host/feed/feed.h"

std::uint64_t FeedStatus::dropped_for(std::string_view reason) const {
  for (const FeedDrops& drops : dropped_by)
    if (reason == drops.reason) return drops.count;
  return 0;
}

const char* feed_state_text(FeedStatus::State state) {
  switch (state) {
    case FeedStatus::State::Waiting: return "waiting";
    case FeedStatus::State::Live: return "live";
    case FeedStatus::State::Lost: return "lost";
  }
  return "?";
}
