// Frames written into an animated WebP, read back with libwebp's demuxer and
// animation decoder.
#include "host/draw/animation_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/inspect/write_target.h"
#include "tests/support/scratch_folder.h"

namespace {

// Each test works in a directory named after itself, so files written by one test cannot be
// mistaken for another's. The name is available during construction because GoogleTest sets the
// current test before it builds the fixture. The directory exists from SetUp on, and TearDown
// removes it with its contents.
class AnimationFileTest : public testing::Test {
 protected:
  std::filesystem::path folder_ = scratch_folder() /
                                  testing::UnitTest::GetInstance()->current_test_info()->name();
  void SetUp() override { std::filesystem::create_directories(folder_); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string path(const char* name) const { return (folder_ / name).string(); }
};

// A frame of one colour with a marker pixel at (frame, frame), so no two frames are alike.
RgbaImage frame_of(int width, int height, std::uint32_t colour, int frame) {
  RgbaImage image(width, height);
  for (std::uint32_t& pixel : image.pixels) pixel = colour;
  // Row times width plus column: frame 2 of a 24-pixel-wide image marks index 2 * 24 + 2 = 50. The
  // frame number must stay below both width and height, or the index lands on the wrong row or
  // past the vector.
  image.pixels[std::size_t(frame) * std::size_t(width) + std::size_t(frame)] = 0xFFFFFFFF;
  return image;
}

// A file that cannot be opened gives an empty vector, not an error; demuxed_frames then throws,
// because libwebp finds no WebP in it.
std::vector<std::uint8_t> bytes_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct ReadFrame {
  int duration_ms;
  int width;
  int height;
};

// WebPData only points into the caller's bytes, so they must stay alive while the demuxer exists.
// The results are plain integers and remain usable after it is deleted.
std::vector<ReadFrame> demuxed_frames(const std::vector<std::uint8_t>& bytes, int& canvas_width, int& canvas_height) {
  const WebPData data{bytes.data(), bytes.size()};
  WebPDemuxer* demuxer = WebPDemux(&data);
  if (demuxer == nullptr) throw std::runtime_error("not a WebP file");
  canvas_width = int(WebPDemuxGetI(demuxer, WEBP_FF_CANVAS_WIDTH));
  canvas_height = int(WebPDemuxGetI(demuxer, WEBP_FF_CANVAS_HEIGHT));
  std::vector<ReadFrame> frames;
  WebPIterator iterator;
  // libwebp numbers frames from 1; asking for 0 would return the last one. The iterator is
  // released only when a frame was found, and before its demuxer is deleted.
  if (WebPDemuxGetFrame(demuxer, 1, &iterator)) {
    do frames.push_back({iterator.duration, iterator.width, iterator.height});
    while (WebPDemuxNextFrame(&iterator));
    WebPDemuxReleaseIterator(&iterator);
  }
  // Checks the walk against the demuxer's own count. It is an EXPECT because ASSERT needs a
  // function returning void, and the demuxer must still be deleted.
  EXPECT_EQ(WebPDemuxGetI(demuxer, WEBP_FF_FRAME_COUNT), frames.size());
  WebPDemuxDelete(demuxer);
  return frames;
}

TEST_F(AnimationFileTest, WritesEveryFrameAtItsSizeAndDuration) {
  const std::uint32_t colours[] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
  AnimationFile film(path("film.webp"), 24, 16, 100.0);
  for (int i = 0; i < 4; ++i) film.add(frame_of(24, 16, colours[i], i));
  film.finish();
  EXPECT_EQ(film.frames(), 4);

  const std::vector<std::uint8_t> bytes = bytes_of(path("film.webp"));
  int width = 0, height = 0;
  const std::vector<ReadFrame> frames = demuxed_frames(bytes, width, height);
  EXPECT_EQ(width, 24);
  EXPECT_EQ(height, 16);
  ASSERT_EQ(frames.size(), 4u);
  for (const ReadFrame& frame : frames) EXPECT_EQ(frame.duration_ms, 100);

  // Lossless: each decoded frame is the frame given, pixel for pixel.
  const WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
  // Fixes the byte order as red, green, blue, alpha, which the repacking below relies on.
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  ASSERT_NE(decoder, nullptr);
  for (int i = 0; i < 4; ++i) {
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;
    // The decoder owns the buffer behind rgba and reuses it for the next frame, so the comparison
    // is finished within this pass and nothing is freed here.
    ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &rgba, &timestamp));
    // The decoder reports when a frame ends, not when it starts: frame 0 gives 100 and frame 3
    // gives 400.
    EXPECT_EQ(timestamp, (i + 1) * 100);
    const RgbaImage expected = frame_of(24, 16, colours[i], i);
    std::size_t differing = 0;
    for (std::size_t p = 0; p < expected.pixels.size(); ++p) {
      // Rebuilds the 0xAARRGGBB value of RgbaImage from the four bytes: 10 20 30 FF becomes
      // 0xFF102030.
      const std::uint32_t pixel = std::uint32_t(rgba[4 * p + 3]) << 24 | std::uint32_t(rgba[4 * p]) << 16 |
                                  std::uint32_t(rgba[4 * p + 1]) << 8 | rgba[4 * p + 2];
      // Counting mismatches gives one assertion per frame instead of 384.
      differing += pixel != expected.pixels[p];
    }
    EXPECT_EQ(differing, 0u) << "frame " << i;
  }
  WebPAnimDecoderDelete(decoder);
}

TEST_F(AnimationFileTest, KeepsTheFilmsLengthWithAFractionalFrameDuration) {
  // 18 frames a second: frames of 55 and 56 ms, one second in all.
  AnimationFile film(path("cadence.webp"), 20, 20, 1000.0 / 18.0);
  // The blue byte reaches 170 at most, so it never spills into green.
  for (int i = 0; i < 18; ++i) film.add(frame_of(20, 20, 0xFF000000 | std::uint32_t(i * 10), i));
  film.finish();
  int width = 0, height = 0;
  const std::vector<ReadFrame> frames = demuxed_frames(bytes_of(path("cadence.webp")), width, height);
  ASSERT_EQ(frames.size(), 18u);
  int total = 0;
  for (const ReadFrame& frame : frames) {
    EXPECT_THAT(frame.duration_ms, testing::AnyOf(55, 56));
    total += frame.duration_ms;
  }
  // A constant 55 ms would total 990 and a constant 56 ms 1008; reaching 1000 takes eight frames
  // of 55 and ten of 56.
  EXPECT_EQ(total, 1000);
}

TEST_F(AnimationFileTest, RefusesAFrameOfAnotherSizeAndAnEmptyFilm) {
  AnimationFile film(path("sizes.webp"), 8, 8, 50.0);
  EXPECT_THAT([&] { film.add(RgbaImage(9, 8)); },
              testing::ThrowsMessage<std::invalid_argument>(testing::HasSubstr("frame 0 is 9x8, not 8x8")));
  // The refused frame was not counted, so the film is still empty when it is finished.
  EXPECT_THAT([&] { film.finish(); },
              testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("at least one frame")));
  EXPECT_FALSE(std::filesystem::exists(path("sizes.webp")));
  EXPECT_THROW(AnimationFile(path("none.webp"), 0, 8, 50.0), std::invalid_argument);
  EXPECT_THROW(AnimationFile(path("none.webp"), 8, 8, 0.0), std::invalid_argument);
}

// Before any frame is drawn.
TEST_F(AnimationFileTest, ReportsAFileItCannotWrite) {
  // The lambda only constructs the object, so the exception must come from the constructor. A
  // missing parent folder makes the path unwritable whatever the user's permissions.
  EXPECT_THAT([&] { AnimationFile(path("no-such-folder/film.webp"), 8, 8, 50.0); },
              testing::ThrowsMessage<FileWriteError>(testing::HasSubstr("cannot write")));
}

}  // namespace
