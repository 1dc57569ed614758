#include "host/serve/push_hub.h"

#include <condition_variable>
#include <deque>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/json/json.h"
#include "host/serve/answer_json.h"

// One scale's pages and the thread that paints and makes their messages. Free
// (no lane) once its last page has left, for the next scale a page asks for.
class PushHub::ScaleThread {
 public:
  explicit ScaleThread(const PushWatch& watch) : watch_(watch), thread_([this] { run(); }) {}
  ~ScaleThread() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  // Under the hub's mutex, as is every call below but ask().
  bool serves(const ScaleLane* lane) {
    const std::lock_guard lock(mutex_);
    return lane_.get() == lane && lane != nullptr;
  }
  bool free() {
    const std::lock_guard lock(mutex_);
    return !lane_;
  }
  void take(const std::shared_ptr<ScaleLane>& lane, const std::shared_ptr<PushSession>& page) {
    const std::lock_guard lock(mutex_);
    if (!lane_) {
      lane_ = lane;
      published_ = 0;
      published_source_.clear();
    }
    pages_.push_back(page);
  }
  bool holds(const PushSession& page) {
    const std::lock_guard lock(mutex_);
    for (const auto& held : pages_)
      if (held.lock().get() == &page) return true;
    return false;
  }
  std::size_t pages() {
    const std::lock_guard lock(mutex_);
    return live_pages().size();
  }
  std::vector<std::shared_ptr<PushSession>> pages_now() {
    const std::lock_guard lock(mutex_);
    return live_pages();
  }
  // The pages that take the panel's state are offered what is new.
  void state_shown() {
    std::vector<std::shared_ptr<PushSession>> pages;
    {
      const std::lock_guard lock(mutex_);
      pages = live_pages();
    }
    for (const auto& page : pages)
      if (page->takes_state()) page->offer();
  }
  void frame_shown() {
    {
      const std::lock_guard lock(mutex_);
      if (!lane_) return;
      frame_pending_ = true;
    }
    wake_.notify_one();
  }
  // Any thread.
  void ask(const std::shared_ptr<PushSession>& page, std::uint64_t since) {
    {
      const std::lock_guard lock(mutex_);
      asks_.push_back({page, since});
    }
    wake_.notify_one();
  }

 private:
  struct Ask {
    std::weak_ptr<PushSession> page;
    std::uint64_t since;
  };

  // Under mutex_: the pages still connected; forgets the others.
  std::vector<std::shared_ptr<PushSession>> live_pages() {
    std::vector<std::shared_ptr<PushSession>> live;
    std::erase_if(pages_, [&](const std::weak_ptr<PushSession>& page) {
      std::shared_ptr<PushSession> held = page.lock();
      if (!held) return true;
      live.push_back(std::move(held));
      return false;
    });
    return live;
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || frame_pending_ || !asks_.empty(); });
      if (stopping_) return;
      if (frame_pending_) {
        frame_pending_ = false;
        const std::vector<std::shared_ptr<PushSession>> pages = live_pages();
        if (pages.empty()) {
          lane_.reset();  // free, and the lane may be dropped once idle
          continue;
        }
        const std::shared_ptr<ScaleLane> lane = lane_;
        lock.unlock();
        offer_paint(*lane, pages);
        lock.lock();
      }
      while (!asks_.empty() && !stopping_) {
        const Ask ask = asks_.front();
        asks_.pop_front();
        const std::shared_ptr<ScaleLane> lane = lane_;
        lock.unlock();
        if (const std::shared_ptr<PushSession> page = ask.page.lock(); page && lane) answer(*lane, *page, ask.since);
        lock.lock();
      }
    }
  }

  // The new frame painted, the message for the pages that held the last paint
  // made once per format, and every page offered it.
  void offer_paint(ScaleLane& lane, const std::vector<std::shared_ptr<PushSession>>& pages) {
    std::set<PictureFormat> formats;
    for (const auto& page : pages) formats.insert(page->format());
    ScaleLane::Mark mark;
    try {
      mark = lane.paint_latest();
      for (const PictureFormat format : formats) message(lane, published_, format);
    } catch (const std::exception&) {
      return;  // a picture that cannot be drawn: the pages keep the last one
    }
    // Nothing new to show: the pages hold it already.
    if (mark.paint == published_ && mark.source == published_source_) return;
    published_ = mark.paint;
    published_source_ = mark.source;
    const PushWatch::Clock::time_point made = watch_.published ? PushWatch::Clock::now() : PushWatch::Clock::time_point{};
    for (const auto& page : pages) page->offer();
    if (watch_.published && lane.scale() == 1.0) watch_.published(mark.paint, mark.round, made);
  }

  void answer(ScaleLane& lane, PushSession& page, std::uint64_t since) {
    PushMessage made;
    try {
      made = message(lane, since, page.format());
    } catch (const std::exception&) {
      // Nothing to send: the page's message in flight ends, and the next frame offers again.
    }
    page.deliver(std::move(made));
  }

  // The message for a page holding `since`: made once for every page holding
  // the same paint, and for every page holding one the history no longer
  // holds, which is sent the one whole panel. On this thread only.
  PushMessage message(ScaleLane& lane, std::uint64_t since, PictureFormat format) {
    const ScaleLane::From from = lane.from(since);
    const MessageCache::Key key{from.since, format};
    if (std::optional<PushMessage> kept = messages_.find(key, from.latest.paint, from.latest.source)) return *kept;
    const ChangesAnswer changes = lane.changes(from.since, format);
    PushMessage made{changes.paint, changes.source, std::make_shared<const std::string>(json_text(answer_json(changes)))};
    messages_.keep(key, made);
    return made;
  }

  const PushWatch& watch_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<ScaleLane> lane_;  // none: free
  std::vector<std::weak_ptr<PushSession>> pages_;
  std::deque<Ask> asks_;
  MessageCache messages_;  // for this lane's pages; a new lane's paints empty it
  std::uint64_t published_ = 0;  // the paint the pages were last offered, and what drove the panel then
  std::string published_source_;
  bool frame_pending_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the rest is made
};

PushHub::PushHub(PanelPictures& pictures) : pictures_(pictures) {
  pictures_.listen([this](const PanelFrame& frame) { frame_shown(frame); });
}

PushHub::~PushHub() { stop(); }

void PushHub::join(const std::shared_ptr<PushSession>& page) {
  const std::shared_ptr<ScaleLane> lane = pictures_.open_lane(page->scale());
  const std::lock_guard lock(mutex_);
  if (stopped_) throw std::logic_error("the push has stopped");
  ScaleThread* chosen = nullptr;
  for (const auto& thread : threads_)
    if (thread->serves(lane.get())) chosen = thread.get();
  for (const auto& thread : threads_)
    if (chosen == nullptr && thread->free()) chosen = thread.get();
  if (chosen == nullptr) chosen = threads_.emplace_back(std::make_unique<ScaleThread>(watch_)).get();
  chosen->take(lane, page);
}

void PushHub::stop() {
  pictures_.listen(nullptr);
  std::vector<std::unique_ptr<ScaleThread>> stopping;
  {
    const std::lock_guard lock(mutex_);
    stopping.swap(threads_);
    stopped_ = true;
  }
  stopping.clear();  // joins each
}

std::size_t PushHub::pages() {
  const std::lock_guard lock(mutex_);
  std::size_t pages = 0;
  for (const auto& thread : threads_) pages += thread->pages();
  return pages;
}

void PushHub::frame_shown(const PanelFrame& frame) {
  // A rebuild shows a frame of the round before: reported once.
  if (watch_.round && frame.round > round_watched_) {
    round_watched_ = frame.round;
    watch_.round(frame.round, PushWatch::Clock::now());
  }
  const std::lock_guard lock(mutex_);
  for (const auto& thread : threads_) thread->frame_shown();
  if (frame.state_number != state_offered_) {
    state_offered_ = frame.state_number;
    for (const auto& thread : threads_) thread->state_shown();
  }
}

void PushHub::expire_pages(const std::function<bool(const std::optional<AccessGrant>&)>& still_good) {
  std::vector<std::shared_ptr<PushSession>> pages;
  {
    const std::lock_guard lock(mutex_);
    for (const auto& thread : threads_)
      for (auto& page : thread->pages_now()) pages.push_back(std::move(page));
  }
  for (const auto& page : pages)
    if (!still_good(page->grant())) page->expire();
}

std::optional<StateMessage> PushHub::state_after(std::uint64_t number) {
  const std::shared_ptr<const PanelFrame> frame = pictures_.latest();
  if (!frame || !frame->state || frame->state_number == number) return std::nullopt;
  const std::lock_guard lock(state_mutex_);
  if (state_.number == frame->state_number) return state_;
  if (frame->state->failures != failures_) {
    failures_ = frame->state->failures;
    failures_json_ = failures_ ? answer_json(*failures_) : Json(nullptr);
  }
  state_ = {frame->state_number, std::make_shared<const std::string>(
                                     json_text(Json{{"state", answer_json(*frame->state, failures_json_)}}))};
  return state_;
}

PushHub::ScaleThread* PushHub::thread_of(const PushSession& page) {
  for (const auto& thread : threads_)
    if (thread->holds(page)) return thread.get();
  return nullptr;
}

void PushHub::ask(const std::shared_ptr<PushSession>& page, std::uint64_t since) {
  ScaleThread* thread = nullptr;
  {
    const std::lock_guard lock(mutex_);
    thread = thread_of(*page);
  }
  if (thread != nullptr) thread->ask(page, since);
  else page->deliver({});
}
