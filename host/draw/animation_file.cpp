/*
 * Turns a run of equally sized frames into one lossless, endlessly looping WebP animation. The
 * constructor checks the size and frame time and starts the encoder; each added frame is converted
 * to bytes and encoded at a time worked out from its index; finishing closes the last frame,
 * assembles the result in memory and writes it out. Until then the target holds none of the new
 * animation, so frames added without a final finish() are lost. Failures are reported as
 * exceptions.
 */
#include "host/draw/animation_file.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/inspect/replacement_file.h"

// Owns the libwebp encoder. Deleting a null encoder is allowed, so this also cleans up when the
// constructor throws before one exists.
struct AnimationFile::Encoder {
  WebPAnimEncoder* encoder = nullptr;
  WebPConfig config{};
  ~Encoder() { WebPAnimEncoderDelete(encoder); }
};

namespace {

// Panels are flat colours and sharp lines: lossless keeps them exact and small;
// a low effort keeps a minute of frames quick to encode.
constexpr float kLosslessEffort = 20.0f;
constexpr int kEncodingMethod = 1;

// Rounds the exact start time instead of adding up rounded lengths, so errors do not build up: at
// 33.33 ms, frames 1, 2 and 3 start at 33, 67 and 100.
int timestamp_of(int frame, double frame_milliseconds) { return int(std::lround(frame * frame_milliseconds)); }

}  // namespace

AnimationFile::AnimationFile(std::string path, int width, int height, double frame_milliseconds)
    : path_(std::move(path)), width_(width), height_(height), frame_milliseconds_(frame_milliseconds),
      encoder_(std::make_unique<Encoder>()) {
  // Messages use path_, because the parameter has already been moved from.
  if (width <= 0 || height <= 0 || width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION)
    throw std::invalid_argument(path_ + ": a frame of " + std::to_string(width) + "x" + std::to_string(height) +
                                " cannot be an animated WebP");
  // Written as a negation so that a value that is not a number is refused too. At 1 ms or more,
  // two frames in a row never round to the same time.
  if (!(frame_milliseconds >= 1.0)) throw std::invalid_argument(path_ + ": a frame lasts at least 1 ms");
  resolve_write_target(path_);
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&encoder_->config))
    throw std::runtime_error("libwebp: version mismatch");
  options.anim_params.loop_count = 0;  // play forever
  encoder_->config.lossless = 1;
  // In lossless mode this sets how hard libwebp tries to compress, not how much detail is kept.
  encoder_->config.quality = kLosslessEffort;
  encoder_->config.method = kEncodingMethod;
  encoder_->encoder = WebPAnimEncoderNew(width, height, &options);
  if (encoder_->encoder == nullptr) throw std::runtime_error(path_ + ": cannot start the WebP encoder");
}

// Defined here, where Encoder is complete, as the unique pointer needs that to delete it.
AnimationFile::~AnimationFile() = default;

void AnimationFile::add(const RgbaImage& frame) {
  // The import below takes its row length from width_, so a frame of another size would be read
  // wrongly.
  if (frame.width != width_ || frame.height != height_)
    throw std::invalid_argument(path_ + ": frame " + std::to_string(frames_) + " is " + std::to_string(frame.width) +
                                "x" + std::to_string(frame.height) + ", not " + std::to_string(width_) + "x" +
                                std::to_string(height_));
  std::vector<std::uint8_t> rgba;
  rgba.reserve(frame.pixels.size() * 4);
  // Pixels hold alpha in the top byte, then red, green and blue; libwebp wants red first and alpha
  // last. 0xFF102030 becomes 10 20 30 FF.
  for (const std::uint32_t pixel : frame.pixels)
    for (const int shift : {16, 8, 0, 24}) rgba.push_back(std::uint8_t(pixel >> shift));

  WebPPicture picture;
  if (!WebPPictureInit(&picture)) throw std::runtime_error("libwebp: version mismatch");
  picture.width = width_;
  picture.height = height_;
  // Lossless coding works on ARGB pixels; otherwise the import would convert to YUV and lose
  // colour detail.
  picture.use_argb = 1;
  const bool imported = WebPPictureImportRGBA(&picture, rgba.data(), width_ * 4) != 0;
  const bool added = imported && WebPAnimEncoderAdd(encoder_->encoder, &picture,
                                                    timestamp_of(frames_, frame_milliseconds_), &encoder_->config) != 0;
  // Released before the check, so the exception below does not leak it.
  WebPPictureFree(&picture);
  if (!added)
    throw std::runtime_error(path_ + ": cannot encode frame " + std::to_string(frames_) + ": " +
                             (imported ? WebPAnimEncoderGetError(encoder_->encoder) : "out of memory"));
  // Counted only after success, so the index in the error message and the timestamp is that of the
  // current frame.
  ++frames_;
}

void AnimationFile::finish() {
  if (frames_ == 0) throw std::runtime_error(path_ + ": an animation needs at least one frame");
  // Freed however the writing ends.
  struct Assembled {
    WebPData data;
    Assembled() { WebPDataInit(&data); }
    ~Assembled() { WebPDataClear(&data); }
  } film;
  // A null frame tells libwebp when the last frame ends: after three frames of 40 ms it is sent
  // with 120. Without it the last frame's length would have to be guessed.
  const bool assembled =
      WebPAnimEncoderAdd(encoder_->encoder, nullptr, timestamp_of(frames_, frame_milliseconds_), nullptr) != 0 &&
      WebPAnimEncoderAssemble(encoder_->encoder, &film.data) != 0;
  if (!assembled)
    throw std::runtime_error(path_ + ": cannot assemble the animation: " + WebPAnimEncoderGetError(encoder_->encoder));
  // Made only now, so no temporary file lies beside the target while the frames are drawn.
  ReplacementFile file(path_);
  // The view only borrows the bytes, which film keeps alive until the function ends.
  file.write(std::string_view(reinterpret_cast<const char*>(film.data.bytes), film.data.size));
  file.commit();
}
