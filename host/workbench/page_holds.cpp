/*
 * Keeps one hold per page in a map, each ended through release whether the page lets go, a new
 * press needs its room, its time runs out or all are cleared.
 */
#include "host/workbench/page_holds.h"

#include <algorithm>

std::optional<PageHolds::Held> PageHolds::press(const std::string& page, const Held& held, Clock::time_point now) {
  std::optional<Held> let_go;
  // A page that already holds takes no new room, so its second press evicts no one even at the
  // cap.
  if (holds_.count(page) == 0 && holds_.size() >= kMostHolds) {
    const auto oldest = std::min_element(holds_.begin(), holds_.end(), [](const auto& a, const auto& b) {
      return a.second.pressed() < b.second.pressed();
    });
    let_go = release(oldest->first)->held;
  }
  holds_[page].press(held, now);
  return let_go;
}

std::optional<PageHolds::Ended> PageHolds::release(const std::string& page) {
  const auto found = holds_.find(page);
  if (found == holds_.end()) return std::nullopt;
  const Held held = *found->second.held();
  const int repeats = found->second.release();
  holds_.erase(found);
  return Ended{held, repeats};
}

PageHolds::Due PageHolds::take_due(Clock::time_point now) {
  Due due;
  std::vector<std::string> overdue;
  for (auto& [page, hold] : holds_) {
    if (hold.overdue(now))
      overdue.push_back(page);
    else
      due.repeats.emplace_back(*hold.held(), hold.take_due(now));
  }
  // release erases from the map, which would invalidate the loop above at its current entry, so
  // the overdue pages are collected first.
  for (const std::string& page : overdue) due.ended.push_back(release(page)->held);
  return due;
}

std::vector<PageHolds::Held> PageHolds::release_all() {
  std::vector<Held> released;
  while (!holds_.empty()) released.push_back(release(holds_.begin()->first)->held);
  return released;
}
