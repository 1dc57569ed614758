#include "host/serve/push_hub.h"

#include <algorithm>
#include <set>

#include "host/serve/push_session.h"

void PushHub::join(const std::shared_ptr<PushSession>& page) {
  const std::lock_guard lock(pages_mutex_);
  pages_.push_back(page);
}

std::vector<std::shared_ptr<PushSession>> PushHub::live_pages() {
  const std::lock_guard lock(pages_mutex_);
  std::vector<std::shared_ptr<PushSession>> live;
  std::erase_if(pages_, [&](const std::weak_ptr<PushSession>& page) {
    std::shared_ptr<PushSession> held = page.lock();
    if (!held) return true;
    live.push_back(std::move(held));
    return false;
  });
  return live;
}

std::size_t PushHub::pages() { return live_pages().size(); }

void PushHub::publish() {
  const std::vector<std::shared_ptr<PushSession>> pages = live_pages();
  // No page, no paint: the panel is drawn only for someone.
  if (pages.empty()) return;
  std::set<PictureFormat> formats;
  for (const auto& page : pages) formats.insert(page->format());
  // The pages that held the last round's paint ask for exactly this: made here, once.
  std::uint64_t latest = published_;
  for (const PictureFormat format : formats) latest = std::max(latest, message(published_, format).paint);
  published_ = latest;
  const PushWatch::Clock::time_point made = watch_.published ? PushWatch::Clock::now() : PushWatch::Clock::time_point{};
  for (const auto& page : pages) page->offer();
  if (watch_.published) watch_.published(latest, made);
}

PushMessage PushHub::message(std::uint64_t since, PictureFormat format) {
  const std::lock_guard lock(message_mutex_);
  const Workbench::PaintMark mark = workbench_.mark();
  if (!(mark == made_for_)) {
    made_.clear();
    made_for_ = mark;
  }
  const auto key = std::make_pair(since, format);
  if (const auto found = made_.find(key); found != made_.end()) return found->second;
  const Json changes = workbench_.changes(since, format);
  PushMessage made{changes["paint"].get<std::uint64_t>(), changes["source"].get<std::string>(),
                   std::make_shared<const std::string>(changes.dump(-1, ' ', false, Json::error_handler_t::replace))};
  made_.emplace(key, made);
  return made;
}
