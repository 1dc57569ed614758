#pragma once
// The messages made for the pages of one scale at its latest paint, by what a
// page holds and asks for: its paint and the pictures' format. Pages holding the
// same paint share one message, made once. Bounded by entries and by bytes,
// the least recently used going first, and emptied when the paint moves on, so
// no pattern of asking makes it grow.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "host/workbench/paint_history.h"

// One paint's message to a page, as text: /api/changes's answer after a paint.
struct PushMessage {
  std::uint64_t paint = 0;  // the paint it brings the page to
  std::string source;
  std::shared_ptr<const std::string> text;
};

class MessageCache {
 public:
  static constexpr std::size_t kEntries = 16;
  static constexpr std::size_t kBytes = 32 * 1024 * 1024;

  // A page holding `since` (0 for a paint the history no longer holds), at the paint and source given.
  struct Key {
    std::uint64_t since = 0;
    PictureFormat format = PictureFormat::Png;
    bool operator==(const Key&) const = default;
  };
  // Any thread. find() follows the paint and source asked about, emptying the
  // cache when they moved on; keep() keeps a message of that paint and source only.
  std::optional<PushMessage> find(const Key& key, std::uint64_t paint, const std::string& source);
  void keep(const Key& key, const PushMessage& message);
  std::size_t bytes() const;

 private:
  // Empties the cache for a new paint or source. Under the mutex.
  void follow(std::uint64_t paint, const std::string& source);

  mutable std::mutex mutex_;
  std::uint64_t paint_ = 0;
  std::string source_;
  std::list<std::pair<Key, PushMessage>> entries_;  // most recently used first
  std::size_t bytes_ = 0;
};
