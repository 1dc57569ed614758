#pragma once
// The panel drawn at one scale, for the pages and requests that ask at it. It
// paints the latest frame the rounds left (panel_frame.h) when it is asked, on
// the asking thread and never under the panel's lock, so a scale that is slow
// to paint or encode falls behind on its own and the rounds go on. The whole
// picture, encoded, is kept for a request that asks again before the next paint.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "host/workbench/paint_history.h"
#include "host/workbench/panel_frame.h"
#include "host/workbench/workbench_answers.h"

class ScaleLane {
 public:
  using Clock = std::chrono::steady_clock;
  using LatestFrame = std::function<std::shared_ptr<const PanelFrame>()>;

  // Paints the frames `latest` gives, from the first call on; the scale is one
  // the panel can be drawn at (check_panel_scale).
  ScaleLane(double scale, LatestFrame latest);
  ScaleLane(const ScaleLane&) = delete;
  ScaleLane& operator=(const ScaleLane&) = delete;

  double scale() const { return scale_; }

  // Each call below first paints the latest frame, unless that is done, and
  // throws std::runtime_error when the panel cannot be drawn. Any thread.
  //
  // The latest paint's number, and what drives the panel.
  struct Mark {
    std::uint64_t paint = 0;
    std::string source;
    std::uint64_t round = 0;  // the round whose frame it shows
  };
  Mark paint_latest();
  // What changed after paint `since`, each box with its picture; the whole
  // panel when `since` is too old to tell.
  ChangesAnswer changes(std::uint64_t since, PictureFormat format);
  // The paint a page holding `since` is sent the changes after: `since`
  // itself, or 0 (the whole panel) when the history no longer holds it; with
  // the latest paint.
  struct From {
    Mark latest;
    std::uint64_t since = 0;
  };
  From from(std::uint64_t since);
  // The whole picture, encoded.
  std::string picture(PictureFormat format);

  // When a page or a request last asked at this scale.
  Clock::time_point last_asked() const { return Clock::time_point(Clock::duration(last_asked_.load())); }

 private:
  // Under mutex_: brings the history up to the latest frame, the first time and after a rebuild anew.
  void catch_up();
  void asked() { last_asked_ = Clock::now().time_since_epoch().count(); }
  // The cut's boxes encoded, outside the lock.
  static ChangesAnswer answer(const PaintHistory::Cut& cut, PaintHistory& history, const PanelFrame& frame,
                              PictureFormat format);

  const double scale_;
  const LatestFrame latest_;
  std::atomic<Clock::rep> last_asked_{0};

  std::mutex mutex_;
  std::shared_ptr<const PanelFrame> painted_;  // the frame the history shows
  std::shared_ptr<PaintHistory> history_;      // shared with the encoding of an answer, outside the lock
  struct Whole {
    std::uint64_t paint = 0;  // 0: none kept
    std::string bytes;
  };
  std::array<Whole, 2> wholes_;  // by format
};
