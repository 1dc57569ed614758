/*
 * Paints the newest frame on demand at one scale, then cuts or encodes the result for whoever
 * asked. Each request notes the time, takes the lock, catches up with the latest frame and takes
 * what it needs; the slow encoding runs after the lock is let go. An answer shares the history by
 * pointer, so the one it encodes from stays alive even if a rebuild replaces it meanwhile.
 */
#include "host/workbench/scale_lane.h"

#include <stdexcept>

#include "host/draw/image_encoding.h"

ScaleLane::ScaleLane(double scale, LatestFrame latest) : scale_(scale), latest_(std::move(latest)) { asked(); }

void ScaleLane::catch_up() {
  std::shared_ptr<const PanelFrame> latest = latest_();
  if (!latest) throw std::logic_error("a panel is painted only once a round has shown it");
  // painted_ keeps its frame alive, so its address cannot be reused and an equal pointer means the
  // same frame.
  if (latest == painted_) return;
  if (!history_ || latest->build != painted_->build) {
    history_ = std::make_shared<PaintHistory>(*latest->scene, scale_);
    // The kept pictures go by the old history's paint numbers, which say nothing about the new
    // one's.
    wholes_ = {};
  } else {
    history_->paint(*latest->scene);
  }
  // Set last: if painting throws, the frame still counts as unpainted and the next call tries
  // again.
  painted_ = std::move(latest);
}

ScaleLane::Mark ScaleLane::paint_latest() {
  asked();
  const std::lock_guard lock(mutex_);
  catch_up();
  return {history_->latest(), painted_->source, painted_->round};
}

ChangesAnswer ScaleLane::answer(const PaintHistory::Cut& cut, PaintHistory& history, const PanelFrame& frame,
                                PictureFormat format) {
  ChangesAnswer answer;
  answer.paint = cut.paint;
  answer.width = cut.width;
  answer.height = cut.height;
  answer.whole = cut.whole;
  answer.format = format;
  answer.source = frame.source;
  answer.feed = frame.feed;
  answer.panel = frame.panel;
  for (std::size_t i = 0; i < cut.boxes.size(); ++i)
    answer.boxes.push_back({cut.boxes[i], history.encoded(cut.paint, cut.boxes[i], format, cut.pictures[i])});
  return answer;
}

ChangesAnswer ScaleLane::changes(std::uint64_t since, PictureFormat format) {
  asked();
  PaintHistory::Cut cut;
  std::shared_ptr<PaintHistory> history;
  std::shared_ptr<const PanelFrame> frame;
  {
    const std::lock_guard lock(mutex_);
    catch_up();
    cut = history_->cut_changes(since);
    history = history_;
    frame = painted_;
  }
  return answer(cut, *history, *frame, format);
}

ScaleLane::From ScaleLane::from(std::uint64_t since) {
  asked();
  const std::lock_guard lock(mutex_);
  catch_up();
  return {{history_->latest(), painted_->source, painted_->round}, history_->knows(since) ? since : 0};
}

std::string ScaleLane::picture(PictureFormat format) {
  asked();
  RgbaImage picture;
  std::uint64_t paint = 0;
  // Only the slot is chosen here; its contents are read and written under the lock.
  Whole& kept = wholes_[format == PictureFormat::Png ? 0 : 1];
  {
    const std::lock_guard lock(mutex_);
    catch_up();
    paint = history_->latest();
    if (kept.paint == paint) return kept.bytes;
    picture = history_->picture();
  }
  std::string bytes = encode_picture(picture, format);
  const std::lock_guard lock(mutex_);
  // Another thread may have painted during the encoding. If paint 7 was encoded and the history is
  // now at 8, the caller still gets 7, but it is not kept.
  if (history_->latest() == paint) kept = {paint, bytes};
  return bytes;
}
