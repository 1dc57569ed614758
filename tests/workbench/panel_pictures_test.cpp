// The panel's pictures at the scales pages ask for: at most four at once, the
// panel's own among them, another served at the nearest; a scale nobody asks
// for any more is let go, with its memory.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "host/workbench/panel_pictures.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

class Pictures : public testing::Test {
 protected:
  Pictures() : panel(read_panel_file(small_panel(module_forms().front()).panel_path)) {
    pictures.show({std::make_shared<const PanelSnapshot>(panel), 1, 1, "manual", std::nullopt});
  }

  Panel panel;
  PanelPictures pictures{std::chrono::milliseconds(200)};
};

TEST_F(Pictures, AtMostFourScalesArePaintedAndAnotherIsServedAtTheNearest) {
  std::vector<std::shared_ptr<ScaleLane>> held;
  for (const double scale : {1.0, 2.0, 3.0, 4.0}) {
    held.push_back(pictures.open_lane(scale));
    EXPECT_EQ(held.back()->scale(), scale);
  }
  EXPECT_EQ(pictures.open_lane(2.5)->scale(), 3.0) << "the larger of two as near";
  EXPECT_EQ(pictures.open_lane(1.25)->scale(), 1.0);
  EXPECT_EQ(pictures.open_lane(3.75)->changes(0, PictureFormat::Png).width, 1600) << "drawn at 4, as its lane";
}

TEST_F(Pictures, AScaleNobodyAsksForIsLetGoWithItsMemory) {
  std::weak_ptr<ScaleLane> asked = pictures.open_lane(3);
  asked.lock()->paint_latest();
  std::weak_ptr<ScaleLane> own = pictures.open_lane(1);
  const std::shared_ptr<ScaleLane> held = pictures.open_lane(2);  // a page's, still shown
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  pictures.show({std::make_shared<const PanelSnapshot>(panel), 1, 1, "manual", std::nullopt});
  EXPECT_TRUE(asked.expired());
  EXPECT_FALSE(own.expired()) << "the panel's own size is always kept";
  EXPECT_EQ(pictures.open_lane(2), held);
}

TEST_F(Pictures, AScaleThePanelCannotBeDrawnAtIsRefused) {
  EXPECT_THROW(pictures.open_lane(0), WorkbenchError);
  EXPECT_THROW(pictures.open_lane(5), WorkbenchError);
}

}  // namespace
