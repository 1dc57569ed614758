#pragma once
// The push of the panel's paints to every connected page. Each scale pages are
// shown at has a thread of its own here: told of each frame the panel's
// pictures show, it paints the frame at its scale (scale_lane.h), makes the
// message for the pages that held the last paint once, and offers it to them;
// a page that asks from another paint has its message made on the same
// thread. A scale that is slow to paint or encode skips frames on its own; the
// rounds, which only show their frames, never wait for it, and nor do the
// other scales.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/access/key_store.h"
#include "host/draw/image_encoding.h"
#include "host/json/json.h"
#include "host/serve/message_cache.h"
#include "host/serve/push_watch.h"
#include "host/workbench/panel_pictures.h"
#include "host/workbench/workbench_answers.h"

// The panel's state (panel_state.h) as a message to the pages that take it.
struct StateMessage {
  std::uint64_t number = 0;  // the state's
  std::shared_ptr<const std::string> text;
};

// A page that takes the push (push_session.h).
class PushSession {
 public:
  virtual ~PushSession() = default;
  virtual PictureFormat format() const = 0;
  virtual double scale() const = 0;  // as the page asked
  virtual bool takes_state() const = 0;  // the panel's state too, beside its paints
  // The key the page was let in with; none with keys off.
  virtual const std::optional<AccessGrant>& grant() const = 0;
  // Its key was replaced: closes the page, which says its link has expired. Any thread.
  virtual void expire() = 0;
  // Something new may be there: asks for it now, or once the message in flight is taken. Any thread.
  virtual void offer() = 0;
  // The message PushHub::ask made. Any thread.
  virtual void deliver(PushMessage message) = 0;
};

class PushHub {
 public:
  // Listens to the pictures' frames until stopped; they outlive the hub.
  explicit PushHub(PanelPictures& pictures);
  ~PushHub();
  PushHub(const PushHub&) = delete;
  PushHub& operator=(const PushHub&) = delete;

  // Before any page joins: the moments to report from now on.
  void watch(PushWatch watch) { watch_ = std::move(watch); }
  const PushWatch& watching() const { return watch_; }

  // The page is pushed from now on, at its scale, or the nearest in use while
  // as many are as may be. Throws WorkbenchError for a scale the panel cannot be
  // drawn at.
  void join(const std::shared_ptr<PushSession>& page);
  std::size_t pages();
  // The page holds paint `since` and is ready for what came after: made on its
  // scale's thread and handed to page->deliver().
  void ask(const std::shared_ptr<PushSession>& page, std::uint64_t since);
  // The panel's state, {"state": ...} as text, when it is another than state
  // `number` (0: none held); made once for every page. Any thread.
  std::optional<StateMessage> state_after(std::uint64_t number);
  // Closes every page whose grant `still_good` no longer holds. Any thread.
  void expire_pages(const std::function<bool(const std::optional<AccessGrant>&)>& still_good);
  // Stops listening, and ends the scales' threads, which then hold no page:
  // before the pages' sockets go.
  void stop();

 private:
  class ScaleThread;
  ScaleThread* thread_of(const PushSession& page);
  // A frame was shown: each scale with pages paints it and offers it. Cheap; on the rounds' thread.
  void frame_shown(const PanelFrame& frame);

  PanelPictures& pictures_;
  PushWatch watch_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<ScaleThread>> threads_;  // each serving one lane at a time, or free
  bool stopped_ = false;
  std::uint64_t round_watched_ = 0;  // the last round reported to the watch
  std::uint64_t state_offered_ = 0;  // the last state the pages that take it were offered

  std::mutex state_mutex_;
  StateMessage state_;  // the latest state's message, once made
  // The failures of the latest state made, and their Json: made again only when
  // the workbench replaces them, as it does only when they change.
  std::shared_ptr<const FailuresAnswer> failures_;
  Json failures_json_;
};
