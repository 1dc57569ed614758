/*
 * Keeps the newest frame and a map of lanes by scale, and hands both out to any thread. Showing a
 * frame swaps it in under one mutex and tells the listener under another, so a slow listener holds
 * up neither a reader of the frame nor a request for a lane. Idle lanes are taken out both when a
 * frame is shown and when a lane is asked for, and are destroyed once the mutex is released.
 */
#include "host/workbench/panel_pictures.h"

#include <cmath>
#include <stdexcept>

#include "host/draw/panel_scale.h"
#include "host/workbench/workbench_error.h"

std::vector<std::shared_ptr<ScaleLane>> PanelPictures::take_idle() {
  std::vector<std::shared_ptr<ScaleLane>> idle;
  const ScaleLane::Clock::time_point now = ScaleLane::Clock::now();
  for (auto it = lanes_.begin(); it != lanes_.end();) {
    // Held elsewhere: a page's or a request's, in use.
    const bool held = it->second.use_count() > 1;
    // Lanes are given out only under the mutex the caller holds, so a count of 1 cannot rise
    // during this check. The lane at scale 1.0 stays however long it is idle.
    if (it->first != 1.0 && !held && now - it->second->last_asked() > idle_) {
      idle.push_back(std::move(it->second));
      it = lanes_.erase(it);
    } else {
      ++it;
    }
  }
  return idle;
}

void PanelPictures::show(PanelFrame frame) {
  auto shown = std::make_shared<const PanelFrame>(std::move(frame));
  std::vector<std::shared_ptr<ScaleLane>> idle;
  {
    const std::lock_guard lock(mutex_);
    latest_ = shown;
    idle = take_idle();
  }
  const std::lock_guard lock(listener_mutex_);
  if (listener_) listener_(*shown);
}

void PanelPictures::listen(Listener listener) {
  const std::lock_guard lock(listener_mutex_);
  listener_ = std::move(listener);
}

std::shared_ptr<const PanelFrame> PanelPictures::latest() const {
  const std::lock_guard lock(mutex_);
  return latest_;
}

std::shared_ptr<ScaleLane> PanelPictures::open_lane(double scale) {
  std::vector<std::shared_ptr<ScaleLane>> idle;
  const std::lock_guard lock(mutex_);
  if (!latest_) throw std::logic_error("a panel is painted only once a round has shown it");
  try {
    check_panel_scale(latest_->scene->layout(), scale);
  } catch (const std::invalid_argument& e) {
    throw WorkbenchError(WorkbenchError::Kind::BadValue, e.what());
  }
  idle = take_idle();
  if (const auto found = lanes_.find(scale); found != lanes_.end()) return found->second;
  if (lanes_.size() >= kLiveScales) {
    // Nearest, the larger on a tie: a page shows a larger picture smaller without loss.
    auto nearest = lanes_.begin();
    // The map runs from small to large and <= lets a later equal win: with lanes at 1.0 and 2.0
    // and 1.5 asked, both are 0.5 away and 2.0 is taken.
    for (auto it = lanes_.begin(); it != lanes_.end(); ++it)
      if (std::abs(it->first - scale) <= std::abs(nearest->first - scale)) nearest = it;
    return nearest->second;
  }
  // The lane calls latest(), which takes mutex_, so no lane may be made to paint while mutex_ is
  // held.
  return lanes_.emplace(scale, std::make_shared<ScaleLane>(scale, [this] { return latest(); })).first->second;
}
