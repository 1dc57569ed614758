#pragma once
// The push of the panel's paints to every connected page. After each round the
// hub paints the panel and encodes what changed once; each page is then sent
// the changes after the paint it holds. Pages holding the same paint share one
// message, so a box is encoded once however many pages show it.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/serve/push_watch.h"
#include "host/serve/workbench.h"

class PushSession;

// One message to a page: /api/changes's answer after a paint, as text.
struct PushMessage {
  std::uint64_t paint = 0;
  std::string source;
  std::shared_ptr<const std::string> text;
};

class PushHub {
 public:
  explicit PushHub(Workbench& workbench) : workbench_(workbench) {}

  // Before any page joins: the moments to report from now on.
  void watch(PushWatch watch) { watch_ = std::move(watch); }
  const PushWatch& watching() const { return watch_; }

  void join(const std::shared_ptr<PushSession>& page);
  std::size_t pages();
  // After each round: paints, encodes the changes once, and offers them to every page.
  void publish();
  // What a page holding paint `since` is sent now. Safe from any thread.
  PushMessage message(std::uint64_t since, PictureFormat format, double scale);

 private:
  std::vector<std::shared_ptr<PushSession>> live_pages();

  Workbench& workbench_;
  PushWatch watch_;
  std::mutex pages_mutex_;
  std::vector<std::weak_ptr<PushSession>> pages_;
  std::mutex message_mutex_;
  // What a page holds and asks for: its paint, the pictures' format and scale.
  using Asked = std::tuple<std::uint64_t, PictureFormat, double>;
  std::map<double, Workbench::PaintMark> made_after_;  // by scale: the paint the messages below follow
  std::map<Asked, PushMessage> made_;                  // at most one per page held
  std::map<double, std::uint64_t> published_;          // by scale: the paint the last round left
};
