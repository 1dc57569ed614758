// A panel designer's edits of a layout: each makes its one change, or is
// refused with the bounds and messages of a panel file.
#include "host/run/panel_layout_edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/expect_error.h"

namespace {

// Two gauges side by side on a 300 x 200 panel, as a panel placed them.
PanelLayout two_gauges() {
  PanelLayout layout;
  layout.source = "panels/edit.json";
  layout.name = "edit";
  layout.width = 300;
  layout.height = 200;
  layout.background = 0x202428;
  // The last field is size_given. A covers x 0 to 99 and B x 150 to 249, both y 0 to 99, leaving a
  // gap of 50 between them and 50 to the right of B. The limits used in the tests follow from
  // these numbers.
  layout.gauges = {{"a.gau", "A", 0, 0, 100, 100, false}, {"b.gau", "B", 150, 0, 100, 100, true}};
  return layout;
}

TEST(PanelLayoutEdit, MakesOnlyItsOwnChange) {
  const PanelLayout layout = two_gauges();
  // A then spans x 20 to 119 and y 90 to 189, clear of B and inside the panel.
  const PanelLayout moved = move_gauge(layout, 0, 20, 90);
  EXPECT_EQ(moved.gauges[0].x, 20);
  EXPECT_EQ(moved.gauges[0].y, 90);
  EXPECT_FALSE(moved.gauges[0].size_given) << "a move keeps the gauge's own size";
  EXPECT_EQ(moved.gauges[1].x, 150);

  const PanelLayout resized = resize_gauge(layout, 0, 50, 40);
  EXPECT_EQ(resized.gauges[0].width, 50);
  EXPECT_EQ(resized.gauges[0].height, 40);
  EXPECT_EQ(resized.gauges[0].x, 0) << "the top left corner stays";
  // The gauge had its own size before; a resize turns it into a given one, unlike a move.
  EXPECT_TRUE(resized.gauges[0].size_given);

  const PanelLayout removed = remove_gauge(layout, 0);
  ASSERT_EQ(removed.gauges.size(), 1u);
  // B slides down to index 0, so an index held from before a removal may mean another gauge.
  EXPECT_EQ(removed.gauges[0].gauge, "B");

  // The smallest panel that still holds both gauges: B ends at x 250 and both end at y 100.
  const PanelLayout sized = set_panel_size(layout, 250, 100);
  EXPECT_EQ(sized.width, 250);
  EXPECT_EQ(sized.height, 100);

  EXPECT_EQ(set_panel_background(layout, "#a0B1c2").background, 0xA0B1C2u);
  // Edges may touch.
  EXPECT_NO_THROW(move_gauge(layout, 0, 50, 100));
  // At (200, 100) A ends at (300, 200), on the panel's right and bottom edges, and its top lies on
  // B's bottom edge. The move above it ends at x 150, level with B's left edge.
  EXPECT_NO_THROW(move_gauge(layout, 0, 200, 100));
}

TEST(PanelLayoutEdit, RefusesAsAPanelFileIsRefused) {
  struct Case {
    const char* what;
    std::function<PanelLayout(const PanelLayout&)> edit;
    std::string message;
  };
  // The cases sit just past a limit where they can: 201 + 100 = 301 on a width of 300, a move to
  // (99, 99) that shares one pixel with A, a width of 151 that reaches B's first column, a panel
  // of 249 where B needs 250. 5'000'000'000 does not fit 32 bits, so it must be checked before it
  // is narrowed. In an overlap the edited gauge is named first, whichever comes earlier in the
  // list.
  const Case cases[] = {
      {"a move off the right edge", [](const PanelLayout& l) { return move_gauge(l, 1, 201, 0); },
       "panels/edit.json: gauge 2 (\"B\"): lies off the panel"},
      {"a move off the top", [](const PanelLayout& l) { return move_gauge(l, 0, 0, -1); },
       "panels/edit.json: gauge 1 (\"A\"): lies off the panel"},
      {"a move past the bounds of a position", [](const PanelLayout& l) { return move_gauge(l, 0, 0, 5'000'000'000); },
       "panels/edit.json: gauge 1 (\"A\"): \"position\" must be [x, y], integers up to 100000"},
      {"a move onto the other gauge", [](const PanelLayout& l) { return move_gauge(l, 0, 60, 0); },
       "panels/edit.json: gauge 1 (\"A\"): overlaps gauge 2 (\"B\")"},
      {"a move of the later gauge onto the first", [](const PanelLayout& l) { return move_gauge(l, 1, 99, 99); },
       "panels/edit.json: gauge 2 (\"B\"): overlaps gauge 1 (\"A\")"},
      {"a size of nothing", [](const PanelLayout& l) { return resize_gauge(l, 0, 0, 10); },
       "panels/edit.json: gauge 1 (\"A\"): \"size\" must be [width, height], positive integers up to 100000"},
      {"a size past the bounds", [](const PanelLayout& l) { return resize_gauge(l, 0, 100001, 10); },
       "panels/edit.json: gauge 1 (\"A\"): \"size\" must be [width, height], positive integers up to 100000"},
      {"a size past the panel's edge", [](const PanelLayout& l) { return resize_gauge(l, 1, 100, 201); },
       "panels/edit.json: gauge 2 (\"B\"): lies off the panel"},
      {"a size over the other gauge", [](const PanelLayout& l) { return resize_gauge(l, 0, 151, 100); },
       "panels/edit.json: gauge 1 (\"A\"): overlaps gauge 2 (\"B\")"},
      {"a panel of no width", [](const PanelLayout& l) { return set_panel_size(l, 0, 200); },
       "panels/edit.json: \"size\" must be [width, height], positive integers up to 100000"},
      {"a panel of more pixels than the bound", [](const PanelLayout& l) { return set_panel_size(l, 30000, 30000); },
       "panels/edit.json: \"size\" holds 900000000 pixels, more than 16777216"},
      {"a panel too small for its gauges", [](const PanelLayout& l) { return set_panel_size(l, 249, 200); },
       "panels/edit.json: gauge 2 (\"B\"): lies off the panel"},
      {"a bad colour", [](const PanelLayout& l) { return set_panel_background(l, "#12345"); },
       "panels/edit.json: \"background\" must be a colour \"#RRGGBB\", not \"#12345\""},
      {"a colour by name", [](const PanelLayout& l) { return set_panel_background(l, "red"); },
       "panels/edit.json: \"background\" must be a colour \"#RRGGBB\", not \"red\""},
  };
  // One layout serves all the cases: an edit takes it as const and returns its result, so a
  // refused edit leaves nothing behind for the next.
  const PanelLayout layout = two_gauges();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole message is compared here, not only its beginning.
    EXPECT_EQ(thrown_message<PanelFileError>([&] { c.edit(layout); }, "not refused"), c.message);
  }
}

TEST(PanelLayoutEdit, NamesAPanelReadFromNoFileByItsName) {
  PanelLayout layout = two_gauges();
  // With no source the message falls back to the panel's name. The move itself fails because 250 +
  // 100 = 350 is past the width of 300.
  layout.source.clear();
  EXPECT_EQ(thrown_message<PanelFileError>([&] { move_gauge(layout, 0, 250, 0); }, "not refused"),
            "panel \"edit\": gauge 1 (\"A\"): lies off the panel");
}

TEST(PanelLayoutEdit, RefusesAGaugeThePanelDoesNotHave) {
  const PanelLayout layout = two_gauges();
  // Two gauges have indexes 0 and 1, so 2 is the first invalid one. This is a caller's mistake and
  // not a fault of the layout, hence std::out_of_range and not PanelFileError. The position and
  // size given are valid, so only the index can be refused.
  EXPECT_THROW(move_gauge(layout, 2, 0, 0), std::out_of_range);
  EXPECT_THROW(resize_gauge(layout, 2, 10, 10), std::out_of_range);
  EXPECT_THROW(remove_gauge(layout, 2), std::out_of_range);
}

}  // namespace
