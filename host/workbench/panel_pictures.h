#pragma once
// The panel's pictures at every scale pages and requests ask for: the latest
// frame the rounds left, and a ScaleLane for each scale in use. At most
// kLiveScales are painted at once, the panel's own among them; while that many
// are live, a page or request asking at another scale is served at the nearest
// live one. A scale no page holds and nothing has asked at for a while (kIdle)
// is dropped, with its memory. Each lane's picture is bounded by a panel's pixels
// (panel_scale.h), so the lanes together keep at most kLiveScales times that.
#include <chrono>
#include <functional>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

#include "host/workbench/panel_frame.h"
#include "host/workbench/scale_lane.h"
#include "host/workbench/workbench_error.h"

class PanelPictures {
 public:
  static constexpr std::size_t kLiveScales = 4;
  static constexpr std::chrono::milliseconds kIdle{10000};

  explicit PanelPictures(std::chrono::milliseconds idle = kIdle) : idle_(idle) {}
  PanelPictures(const PanelPictures&) = delete;
  PanelPictures& operator=(const PanelPictures&) = delete;

  // The frame a round or a rebuild left; drops the scales gone idle, then
  // tells the listener. Any thread.
  void show(PanelFrame frame);
  std::shared_ptr<const PanelFrame> latest() const;
  // Told of each frame shown, on the thread that shows it (the push); null:
  // none. Once this returns, the listener before it is not being called.
  using Listener = std::function<void(const PanelFrame& frame)>;
  void listen(Listener listener);
  // The lane at a scale, begun when first asked; the nearest live one while
  // kLiveScales are live. Throws WorkbenchError (BadValue) for a scale the
  // panel cannot be drawn at, std::logic_error before the first frame. Any thread.
  std::shared_ptr<ScaleLane> open_lane(double scale);

 private:
  // Takes the idle lanes out of the map, under the mutex; they are freed by the caller, after it.
  std::vector<std::shared_ptr<ScaleLane>> take_idle();

  const std::chrono::milliseconds idle_;
  mutable std::mutex mutex_;
  std::shared_ptr<const PanelFrame> latest_;
  std::map<double, std::shared_ptr<ScaleLane>> lanes_;
  std::mutex listener_mutex_;  // held while the listener is told, and while it is changed
  Listener listener_;
};
