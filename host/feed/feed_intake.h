#pragma once
// What a feed has taken from its simulator, shared by the feed's reader thread
// and the panel's rounds under one mutex: the newest record, kept whole, so a
// round never sees half of one and the newest wins; the counts; what was
// dropped, by reason; and when the simulator was last heard, which makes the
// feed live or lost. Every feed keeps its records in one of these.
//
// A record holds a value for each field; a simulator that sends some fields at
// a time (X-Plane) leaves the others as they were, and a field it has not sent
// yet holds no value (NaN): apply() leaves that variable to the host, and the
// listener hears of records only once every field has had a value.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "host/feed/feed.h"

// A value for one field of a record, by the field's place.
struct FieldValue {
  std::size_t field;
  double value;
};

class FeedIntake {
 public:
  using Clock = Feed::Clock;

  // `reasons`: the feed's reasons for dropping, each a static text, in the order its status lists them.
  FeedIntake(std::vector<FeedField> fields, std::vector<const char*> reasons, Feed::Listener listener);

  const std::vector<FeedField>& fields() const { return fields_; }

  // A whole record, a value for each field, replacing the newest.
  void take(const FeedRecord& record, Clock::time_point arrival);
  // Values for some of the fields over the newest record: a record of its own.
  void take(std::span<const FieldValue> values, Clock::time_point arrival);
  // Something that was no record, by its reason's place in the list.
  void drop(std::size_t reason);
  // The simulator spoke without a record (a connection's keep-alive): still live.
  void heard(Clock::time_point at);

  bool apply(Simulation& simulation);
  // The state, the counts, what was dropped and which variables are fed.
  void fill(FeedStatus& status, double timeout) const;
  bool wait(double seconds) const;
  // When the newest record came; none before the first.
  std::optional<Clock::time_point> last_record() const;
  // Whether a record came, or the simulator was heard, within the timeout: not waiting, not lost.
  bool live(double timeout, Clock::time_point now) const;

 private:
  void taken(Clock::time_point arrival, std::unique_lock<std::mutex>& lock);

  const std::vector<FeedField> fields_;
  Feed::Listener listener_;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  FeedRecord newest_;
  std::vector<FeedDrops> dropped_;
  std::uint64_t records_ = 0;          // taken so far
  std::uint64_t applied_records_ = 0;  // the count of records when the last was applied
  std::uint64_t applied_ = 0;          // records handed to a simulation
  std::optional<Clock::time_point> last_record_;
  std::optional<Clock::time_point> last_heard_;
};
