// A panel's paints as pages ask for them: from a paint older than the history
// keeps, or one it never made, the whole panel; past a number of boxes, the
// box around each gauge's changed boxes, so a still gauge is not sent again.
#include "host/workbench/paint_history.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "host/draw/panel_scale.h"
#include "tests/support/box_pixels.h"
#include "tests/workbench/workbench_fixture.h"

namespace {

constexpr std::uint32_t kSpoilerLeft = 325;
constexpr std::uint32_t kExhaustTemperature1 = 214;

Panel& after_its_first_round(Panel& panel) {
  panel.run_rounds(1);
  return panel;
}

// The small panel at its own size, as its first round left it, painted after
// each round a test runs; and beside the history a painter of its own, to tell
// the boxes each paint changed.
class History : public testing::Test {
 protected:
  History()
      : panel(read_panel_file(small_panel(module_forms().front()).panel_path)),
        history(PanelSnapshot(after_its_first_round(panel)), 1), shown(panel), painter(shown, 1) {
    painter.paint();
  }

  // Sets the variables, runs a round and paints it: a paint that changed
  // something, with the boxes it changed.
  std::vector<PixelBox> paint_with(std::initializer_list<std::pair<std::uint32_t, double>> values) {
    for (const auto& [id, value] : values) panel.simulation().set(id, value);
    panel.run_rounds(1);
    const std::uint64_t before = history.latest();
    const PanelSnapshot now(panel);
    history.paint(now);
    EXPECT_EQ(history.latest(), before + 1) << "the round changed nothing";
    shown.show(now);
    return painter.paint();
  }

  PixelBox placement(int gauge) const { return scaled_placement(panel.gauges()[std::size_t(gauge)].layout, 1); }

  Panel panel;
  PaintHistory history;
  PanelSnapshot shown;
  PanelPainter painter;
};

TEST_F(History, APaintOlderThanItKeepsOrNeverMadeGetsTheWholePanel) {
  const std::uint64_t first = history.latest();
  for (std::size_t i = 1; i <= PaintHistory::kPaintsKept + 1; ++i) paint_with({{kSpoilerLeft, double(i * 200)}});
  ASSERT_EQ(history.latest(), first + PaintHistory::kPaintsKept + 1);
  // The oldest paint whose changes since are all kept, and the one before it.
  const std::uint64_t oldest_told = history.latest() - PaintHistory::kPaintsKept;
  EXPECT_TRUE(history.knows(oldest_told));
  const PaintHistory::Cut told = history.cut_changes(oldest_told);
  EXPECT_FALSE(told.whole);
  EXPECT_FALSE(told.boxes.empty());
  for (const std::uint64_t since : {oldest_told - 1, first, std::uint64_t(0), history.latest() + 1}) {
    SCOPED_TRACE(since);
    EXPECT_FALSE(history.knows(since));
    const PaintHistory::Cut cut = history.cut_changes(since);
    EXPECT_TRUE(cut.whole);
    EXPECT_EQ(cut.paint, history.latest());
    ASSERT_EQ(cut.boxes.size(), 1u);
    EXPECT_EQ(cut.boxes[0], (PixelBox{0, 0, 400, 300}));
    ASSERT_EQ(cut.pictures.size(), 1u);
    EXPECT_EQ(cut.pictures[0].pixels, history.picture().pixels);
  }
}

TEST_F(History, UpToItsBoxesTheChangedBoxesAreGivenAsTheyAre) {
  const std::uint64_t start = history.latest();
  const std::vector<PixelBox> changed = paint_with({{kSpoilerLeft, 4000}});
  ASSERT_LE(changed.size(), PaintHistory::kBoxesPerAnswer);
  const PaintHistory::Cut cut = history.cut_changes(start);
  EXPECT_FALSE(cut.whole);
  EXPECT_LE(cut.boxes.size(), changed.size());
  EXPECT_EQ(pixels_of(cut.boxes), pixels_of(changed));
}

TEST_F(History, PastItsBoxesEachGaugesChangedBoxesAreOne) {
  // The spoiler indicator and the exhaust temperature move each round; the altitude selector between them stays.
  const std::uint64_t start = history.latest();
  std::vector<PixelBox> changed;
  for (int i = 1; i <= 4; ++i) {
    const std::vector<PixelBox> boxes = paint_with({{kSpoilerLeft, i * 700.0}, {kExhaustTemperature1, i * 1200.0}});
    changed.insert(changed.end(), boxes.begin(), boxes.end());
  }
  ASSERT_GT(changed.size(), PaintHistory::kBoxesPerAnswer) << "the paints changed too few boxes to be merged";
  PixelBox spoilers{0, 0, 0, 0}, temperature{0, 0, 0, 0};
  for (const PixelBox& box : changed) {
    if (intersection(box, placement(kSpoilers)) == box) {
      spoilers = bounding_union(spoilers, box);
    } else {
      ASSERT_EQ(intersection(box, placement(kExhaustTemperature)), box) << "a box outside the moving gauges";
      temperature = bounding_union(temperature, box);
    }
  }
  ASSERT_FALSE(is_empty(spoilers));
  ASSERT_FALSE(is_empty(temperature));
  ASSERT_FALSE(is_empty(intersection(bounding_union(spoilers, temperature), placement(kAltitudeSelector))))
      << "the still gauge lies between the moving ones";

  const PaintHistory::Cut cut = history.cut_changes(start);
  EXPECT_FALSE(cut.whole);
  EXPECT_EQ(cut.boxes.size(), 2u);
  EXPECT_EQ(pixels_of(cut.boxes), pixels_of({spoilers, temperature}));
  for (const PixelBox& box : cut.boxes) EXPECT_TRUE(is_empty(intersection(box, placement(kAltitudeSelector))));
  ASSERT_EQ(cut.pictures.size(), cut.boxes.size());
  for (std::size_t i = 0; i < cut.boxes.size(); ++i) {
    EXPECT_EQ(cut.pictures[i].width, cut.boxes[i].width);
    EXPECT_EQ(cut.pictures[i].height, cut.boxes[i].height);
  }
}

}  // namespace
