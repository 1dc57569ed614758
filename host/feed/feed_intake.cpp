/*
 * Merges what arrives into one newest record under mutex_ and hands it to the rounds. Both take()
 * forms write newest_ and finish in taken(), which counts, stamps the times, wakes wait() and
 * calls the listener; apply() compares two counts to learn whether anything is new. NaN marks a
 * field without a value throughout.
 */
#include "host/feed/feed_intake.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

bool whole(const FeedRecord& record) {
  return std::all_of(record.values.begin(), record.values.end(), [](double v) { return !std::isnan(v); });
}

}  // namespace

FeedIntake::FeedIntake(std::vector<FeedField> fields, std::vector<const char*> reasons, Feed::Listener listener)
    : fields_(std::move(fields)), listener_(std::move(listener)) {
  newest_.values.assign(fields_.size(), kNoValue);
  for (const char* reason : reasons) dropped_.push_back({reason, 0});
}

// Expects the lock held and releases it before it calls the listener, so a listener may call back
// into the intake without deadlock. The listener gets a copy made under the lock, since newest_
// may change meanwhile.
void FeedIntake::taken(Clock::time_point arrival, std::unique_lock<std::mutex>& lock) {
  ++records_;
  last_record_ = arrival;
  last_heard_ = arrival;
  std::optional<FeedRecord> heard;
  if (listener_ && whole(newest_)) heard = newest_;
  lock.unlock();
  arrived_.notify_all();
  if (heard) listener_(*heard, arrival);
}

void FeedIntake::take(const FeedRecord& record, Clock::time_point arrival) {
  std::unique_lock lock(mutex_);
  newest_ = record;
  taken(arrival, lock);
}

void FeedIntake::take(std::span<const FieldValue> values, Clock::time_point arrival) {
  std::unique_lock lock(mutex_);
  // A field past the record's end is ignored; fields not named keep their older values.
  for (const FieldValue& value : values)
    if (value.field < newest_.values.size()) newest_.values[value.field] = value.value;
  taken(arrival, lock);
}

void FeedIntake::drop(std::size_t reason) {
  const std::lock_guard lock(mutex_);
  if (reason < dropped_.size()) ++dropped_[reason].count;
}

void FeedIntake::heard(Clock::time_point at) {
  const std::lock_guard lock(mutex_);
  if (!last_heard_ || *last_heard_ < at) last_heard_ = at;
}

bool FeedIntake::apply(Simulation& simulation) {
  const std::lock_guard lock(mutex_);
  if (records_ == applied_records_) return false;
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (!std::isnan(newest_.values[i])) simulation.set(fields_[i].variable, newest_.values[i]);
  // Catches up with the count instead of adding one: after five records between two rounds,
  // applied_ rises by 1 and applied_records_ by 5.
  applied_records_ = records_;
  ++applied_;
  return true;
}

void FeedIntake::fill(FeedStatus& status, double timeout) const {
  const std::lock_guard lock(mutex_);
  status.records = records_;
  status.applied = applied_;
  status.last_applied = applied_records_;
  status.dropped_by = dropped_;
  status.dropped = 0;
  for (const FeedDrops& drops : dropped_) status.dropped += drops.count;
  status.fed.clear();
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (!std::isnan(newest_.values[i])) status.fed.push_back(fields_[i].variable);
  status.state = FeedStatus::State::Waiting;
  status.since_record = 0;
  // Without a record the state stays Waiting, even after heard(). taken() sets both times
  // together, so last_heard_ has a value here.
  if (last_record_) {
    const Clock::time_point now = Clock::now();
    status.since_record = std::chrono::duration<double>(now - *last_record_).count();
    const double since_heard = std::chrono::duration<double>(now - *last_heard_).count();
    status.state = since_heard > timeout ? FeedStatus::State::Lost : FeedStatus::State::Live;
  }
}

bool FeedIntake::wait(double seconds) const {
  std::unique_lock lock(mutex_);
  const double bounded = std::clamp(seconds, 0.0, 1e6);
  // True at once if a record came before the call, not only for a new one.
  return arrived_.wait_for(lock, std::chrono::duration<double>(bounded), [this] { return records_ > 0; });
}

std::optional<FeedIntake::Clock::time_point> FeedIntake::last_record() const {
  const std::lock_guard lock(mutex_);
  return last_record_;
}

bool FeedIntake::live(double timeout, Clock::time_point now) const {
  const std::lock_guard lock(mutex_);
  return last_heard_ && std::chrono::duration<double>(now - *last_heard_).count() <= timeout;
}
