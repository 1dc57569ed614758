/*
 * Keeps one scale's paint history in step with the latest frame and answers from it. Each answer
 * catches up and takes its cut under mutex_, then encodes after letting go, so a slow encoding
 * does not hold up other callers' painting. The copied shared pointers keep that history and frame
 * alive even if a rebuilt panel replaces them meanwhile.
 */
#include "host/serve/scale_lane.h"

#include <stdexcept>

#include "host/draw/image_encoding.h"
#include "host/json/json.h"
#include "host/serve/answer_json.h"

ScaleLane::ScaleLane(double scale, LatestFrame latest) : scale_(scale), latest_(std::move(latest)) { asked(); }

void ScaleLane::catch_up() {
  std::shared_ptr<const PanelFrame> latest = latest_();
  if (!latest) throw std::logic_error("a panel is painted only once a round has shown it");
  if (latest == painted_) return;
  // A rebuilt panel starts a new history, and the whole pictures kept from the old one are
  // dropped. On the first call history_ is null, so painted_ is not read.
  if (!history_ || latest->build != painted_->build) {
    history_ = std::make_shared<PaintHistory>(*latest->scene, scale_);
    wholes_ = {};
  } else {
    history_->paint(*latest->scene);
  }
  // Set last: if painting throws, the frame still counts as unpainted and the next call tries
  // again.
  painted_ = std::move(latest);
}

ScaleLane::Mark ScaleLane::paint() {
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
    cut = history_->cut(since);
    history = history_;
    frame = painted_;
  }
  return answer(cut, *history, *frame, format);
}

PushMessage ScaleLane::message(std::uint64_t since, PictureFormat format) {
  asked();
  PaintHistory::Cut cut;
  std::shared_ptr<PaintHistory> history;
  std::shared_ptr<const PanelFrame> frame;
  MessageCache::Key key;
  {
    const std::lock_guard lock(mutex_);
    catch_up();
    // Every page holding a paint the history no longer holds is sent the one whole panel.
    key = {history_->knows(since) ? since : 0, format};
    if (std::optional<PushMessage> kept = messages_.find(key, history_->latest(), painted_->source)) return *kept;
    cut = history_->cut(key.since);
    history = history_;
    frame = painted_;
  }
  PushMessage made{cut.paint, frame->source,
                   std::make_shared<const std::string>(json_text(answer_json(answer(cut, *history, *frame, format))))};
  messages_.keep(key, made);
  return made;
}

std::string ScaleLane::picture(PictureFormat format) {
  asked();
  RgbaImage picture;
  std::uint64_t paint = 0;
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
  // Another thread may have painted while this one encoded. Then the bytes still answer this
  // request, but they are not kept as the latest picture.
  if (history_->latest() == paint) kept = {paint, bytes};
  return bytes;
}
