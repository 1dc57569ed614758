#pragma once
// Frames written one by one into an animated WebP file (lossless), so a long
// film never holds more than one drawn frame.
#include <memory>
#include <string>

#include "host/draw/rgba_image.h"

class AnimationFile {
 public:
  // Every frame is width x height and shown for frame_milliseconds; frame
  // start times are rounded to whole milliseconds, so a fractional duration
  // keeps the film's length. Throws std::invalid_argument for a size or duration
  // that is not positive, FileWriteError for a path no film can be written to
  // (host/inspect/write_target.h), before any frame is drawn.
  AnimationFile(std::string path, int width, int height, double frame_milliseconds);
  ~AnimationFile();
  AnimationFile(const AnimationFile&) = delete;
  AnimationFile& operator=(const AnimationFile&) = delete;

  // Throws std::invalid_argument for a frame of another size, std::runtime_error
  // when the encoder fails.
  void add(const RgbaImage& frame);
  // Replaces the file with the whole film (host/inspect/replacement_file.h);
  // throws std::runtime_error when there are no frames or the encoder fails,
  // FileWriteError when it cannot be written. On a failure the file is as it was.
  void finish();
  int frames() const { return frames_; }

 private:
  struct Encoder;
  std::string path_;
  int width_;
  int height_;
  double frame_milliseconds_;
  int frames_ = 0;
  std::unique_ptr<Encoder> encoder_;
};
