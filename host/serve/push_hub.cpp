#include "host/serve/push_hub.h"

#include <algorithm>
#include <map>
#include <set>

#include "host/serve/answer_json.h"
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
  std::set<std::pair<PictureFormat, double>> asked;
  for (const auto& page : pages) asked.emplace(page->format(), page->scale());
  // The pages that held the last round's paint ask for exactly this: made here, once.
  std::map<double, std::uint64_t> latest = published_;
  for (const auto& [format, scale] : asked) {
    const std::uint64_t paint = message(published_[scale], format, scale).paint;
    latest[scale] = std::max(latest[scale], paint);
  }
  published_ = std::move(latest);
  const PushWatch::Clock::time_point made = watch_.published ? PushWatch::Clock::now() : PushWatch::Clock::time_point{};
  for (const auto& page : pages) page->offer();
  if (watch_.published) watch_.published(published_[1], made);
}

PushMessage PushHub::message(std::uint64_t since, PictureFormat format, double scale) {
  const std::lock_guard lock(message_mutex_);
  const Workbench::PaintMark mark = workbench_.mark(scale);
  Workbench::PaintMark& made_after = made_after_[scale];
  if (!(mark == made_after)) {
    std::erase_if(made_, [&](const auto& made) { return std::get<2>(made.first) == scale; });
    made_after = mark;
  }
  const Asked key{since, format, scale};
  if (const auto found = made_.find(key); found != made_.end()) return found->second;
  const ChangesAnswer changes = workbench_.changes(since, format, scale);
  PushMessage made{changes.paint, changes.source,
                   std::make_shared<const std::string>(
                       answer_json(changes).dump(-1, ' ', false, Json::error_handler_t::replace))};
  made_.emplace(key, made);
  return made;
}
