// Frames report what changed: the whole panel first, nothing while it is still,
// the panel again once a gauge moves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/serve/frame_source.h"

namespace {

TEST(FrameSource, ReportsTheWholePanelFirstThenOnlyChanges) {
  const std::string path = (std::filesystem::path(testing::TempDir()) / "frames.json").string();
  std::ofstream(path) << R"({"name": "frames", "size": [120, 100], "background": "#202428", "gauges": [
      {"module": ")" << SPOILERS_MODULE_PATH << R"(", "gauge": "vq4.spoilers", "position": [5, 5]}]})";
  Panel panel(read_panel_file(path));
  panel.advance(1);
  FrameSource frames(panel);
  const std::vector<PixelBox> first = frames.paint();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].width, 120);
  EXPECT_EQ(first[0].height, 100);
  EXPECT_EQ(frames.picture().width, 120);
  panel.advance(1);
  EXPECT_TRUE(frames.paint().empty()) << "a still panel changes nothing";
  panel.simulation().set(kSpoilerLeftVariable, 16000);
  panel.advance(30);
  EXPECT_EQ(frames.paint().size(), 1u);
}

}  // namespace
