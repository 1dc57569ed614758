// Paths under a panel's number, however many panels are served.
#include <gtest/gtest.h>

#include "host/serve/request_target.h"

namespace {

TEST(PanelTarget, APathNamesItsPanelByNumberOrIsTheFirstPanels) {
  // The target's panel counts from 0 while the path counts from 1, so /2 is panel 1. No target
  // means the number names no panel served.
  struct Case {
    const char* path;
    std::size_t panels;
    std::optional<PanelTarget> target;
  };
  // The twenty-digit number is past what 64 bits hold and must be refused, not wrapped round to
  // some panel. In /2x the first part is no number, so the path stays whole and goes to the first
  // panel.
  const Case cases[] = {
      {"/api/panel", 1, PanelTarget{0, "/api/panel"}},
      {"/2/api/panel", 2, PanelTarget{1, "/api/panel"}},
      {"/2/display", 2, PanelTarget{1, "/display"}},
      {"/1000/api/panel", 1000, PanelTarget{999, "/api/panel"}},
      {"/1234567/api/push", 2000000, PanelTarget{1234566, "/api/push"}},
      {"/3/api/panel", 2, std::nullopt},
      {"/0/api/panel", 2, std::nullopt},
      {"/99999999999999999999/api/panel", 2, std::nullopt},
      {"/2", 2, PanelTarget{0, "/2"}},  // no path within: a file of the first panel's
      {"/2x/api/panel", 2, PanelTarget{0, "/2x/api/panel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<PanelTarget> target = panel_target(c.path, c.panels);
    ASSERT_EQ(target.has_value(), c.target.has_value());
    // Both are empty here, as the assertion above has shown, so there is nothing to compare.
    if (!target) continue;
    EXPECT_EQ(target->panel, c.target->panel);
    EXPECT_EQ(target->path, c.target->path);
  }
}

}  // namespace
