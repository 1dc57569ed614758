/*
 * Keeps finished messages for one paint and source in a list ordered by use, under one mutex. A
 * lookup first moves the cache to the paint asked about, and a message is kept only while it still
 * matches.
 */
#include "host/serve/message_cache.h"

void MessageCache::follow(std::uint64_t paint, const std::string& source) {
  if (paint == paint_ && source == source_) return;
  entries_.clear();
  bytes_ = 0;
  paint_ = paint;
  source_ = source;
}

std::optional<PushMessage> MessageCache::find(const Key& key, std::uint64_t paint, const std::string& source) {
  const std::lock_guard lock(mutex_);
  follow(paint, source);
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->first == key) {
      // Relinks the node without copying it, so `it` stays valid for the return.
      entries_.splice(entries_.begin(), entries_, it);
      return it->second;
    }
  return std::nullopt;
}

void MessageCache::keep(const Key& key, const PushMessage& message) {
  const std::lock_guard lock(mutex_);
  // Made for a paint the pages have moved on from: no use to anyone asking now.
  if (message.paint != paint_ || message.source != source_) return;
  for (const auto& [k, kept] : entries_)
    if (k == key) return;
  const std::size_t size = message.text->size();
  if (size > kBytes) return;
  entries_.emplace_front(key, message);
  bytes_ += size;
  // The new entry fits alone, so the loop ends before reaching it.
  while (entries_.size() > kEntries || bytes_ > kBytes) {
    bytes_ -= entries_.back().second.text->size();
    entries_.pop_back();
  }
}

std::size_t MessageCache::bytes() const {
  const std::lock_guard lock(mutex_);
  return bytes_;
}
