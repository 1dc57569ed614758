/*
 * Passes a panel's calls on to its feed, and without one does nothing or answers with an empty
 * value.
 */
#include "host/workbench/panel_feed.h"

PanelFeed::PanelFeed(Feed* feed) : feed_(feed) {
  // Taken once, here: carried() does not follow later changes of the feed's fields.
  if (feed_ != nullptr)
    for (const FeedField& field : feed_->fields()) carried_.insert(field.variable);
}

void PanelFeed::apply(Simulation& simulation) const {
  if (feed_ != nullptr) feed_->apply(simulation);
}

void PanelFeed::connect(Simulation& simulation) const {
  if (feed_ != nullptr) feed_->take_key_events(simulation);
}

std::optional<FeedView> PanelFeed::view() const {
  if (feed_ == nullptr) return std::nullopt;
  return FeedView{feed_->status(), feed_->description()};
}

std::uint64_t PanelFeed::unsent() const { return feed_ != nullptr ? feed_->status().unsent : 0; }

const char* PanelFeed::why_not_sent(std::uint64_t before) const {
  if (feed_ == nullptr) return nullptr;
  const FeedStatus now = feed_->status();
  // The count is compared, as last_unsent alone could date from before the press: with 4 before, 5
  // now gives the reason and 4 gives null.
  return now.unsent > before ? now.last_unsent : nullptr;
}

std::optional<FeedStatus> PanelFeed::status() const {
  if (feed_ == nullptr) return std::nullopt;
  return feed_->status();
}

