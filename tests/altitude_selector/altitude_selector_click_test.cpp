// The two areas beside the ALT SET knob: the host sends its selected-altitude
// key events itself, and no module code runs.
#include "tests/altitude_selector/altitude_selector_fixture.h"

namespace {

// Each row is one click with the event, cursor and effect it must have. The areas are tested at
// opposite corners, (48, 22) and (55, 31) for the left one, so an edge moved inward by one pixel
// fails. An unanswered click must leave no mark at all: no event, no trace entry and cursor -1,
// even at (51, 27) inside an area when the event bits do not match.
TEST_P(AltitudeSelector, AreasBesideTheKnobSendTheAltitudeKeyEvents) {
  struct Case {
    int x, y;
    std::uint32_t flags;
    std::uint32_t key_event;  // 0: nothing is sent
    int cursor;
  };
  const Case cases[] = {
      // left of the knob: columns 48..55, rows 22..31
      {48, 22, kMouseLeftSingle, 65893, 2}, {55, 31, kMouseLeftSingle, 65893, 2},
      // right of the knob: columns 66..73
      {66, 22, kMouseLeftSingle, 65892, 1}, {73, 31, kMouseLeftSingle, 65892, 1},
      // the knob itself: columns 56..65
      {56, 27, kMouseLeftSingle, 0, -1}, {60, 25, kMouseLeftSingle, 0, -1}, {65, 31, kMouseLeftSingle, 0, -1},
      // just outside the two areas, and elsewhere on the face
      {47, 27, kMouseLeftSingle, 0, -1}, {74, 27, kMouseLeftSingle, 0, -1}, {50, 21, kMouseLeftSingle, 0, -1},
      {70, 32, kMouseLeftSingle, 0, -1}, {20, 10, kMouseLeftSingle, 0, -1}, {0, 0, kMouseLeftSingle, 0, -1},
      // inside an area, with event bits the areas do not answer; the repeat bit
      // the areas carry says how they act and takes no region on its own
      {51, 27, 0x00000001, 0, -1}, {51, 27, kMouseRepeatWhileHeld, 0, -1}, {70, 27, kMouseRepeatWhileHeld, 0, -1},
  };
  // The areas answer only once the module is installed; before that a click gives NotRegistered.
  host.run(1);
  for (const Case& c : cases) {
    // The list of received events grows over the whole table, so each case compares against its
    // size just before the click.
    const std::size_t sent_before = host.simulation().received().size();
    host.clear_trace();
    const ClickResult result = host.click(c.x, c.y, c.flags);
    SCOPED_TRACE("click at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    if (c.key_event != 0) {
      EXPECT_EQ(result.action, ClickResult::Action::KeyEvent);
      EXPECT_EQ(result.event.id, c.key_event);
      // An assertion that stops the test, because back() on the next line needs at least one
      // event.
      ASSERT_EQ(host.simulation().received().size(), sent_before + 1);
      EXPECT_EQ(host.simulation().received().back().id, c.key_event);
      // One entry of kind Event is the proof that no module routine, service or callback ran for
      // the click. It also has to hold before entry 0 is read.
      ASSERT_EQ(host.trace().size(), 1u) << "only the host acts";
      EXPECT_EQ(host.trace()[0].kind, TraceKind::Event);
      EXPECT_EQ(host.trace()[0].arg("key_event"), std::to_string(c.key_event));
    } else {
      EXPECT_EQ(result.action, ClickResult::Action::Nothing);
      EXPECT_EQ(host.simulation().received().size(), sent_before);
      EXPECT_TRUE(host.trace().empty());
    }
    EXPECT_EQ(result.cursor, c.cursor);
    EXPECT_EQ(result.help_text, 42032u) << "the face's help text, from the nested parent";
  }
  EXPECT_EQ(violations(), "");
}

// One click moves the variable by 100 and a step is held at the ends of the range. From 150 three
// clicks down give 50, 0 and 0; from 99800 three clicks up give 99900 and then stay there. A value
// already outside keeps still when stepped further out, yet moves normally when stepped back:
// 99950 goes down to 99850.
TEST_P(AltitudeSelector, ClicksStepTheSelectedAltitudeShownOnTheReadout) {
  struct Case {
    double selected;
    int downs, ups;
    double after;
    const char* text;
  };
  const Case cases[] = {
      {12500, 3, 0, 12200, "12200"}, {12500, 0, 2, 12700, "12700"}, {12500, 2, 2, 12500, "12500"},
      {150, 3, 0, 0, "00000"},       {0, 1, 0, 0, "00000"},          {99800, 0, 3, 99900, "99900"},
      {12345, 1, 0, 12245, "12245"},
      // outside the stepping range a step never moves the wrong way
      {99950, 0, 1, 99950, "99950"}, {150000, 0, 1, 150000, "99999"}, {-500, 1, 0, -500, "-0500"},
      {99950, 1, 0, 99850, "99850"}, {-500, 0, 1, -400, "-0400"},
  };
  host.run(0);
  for (const Case& c : cases) {
    host.simulation().set(kSelectedAltitudeVariable, c.selected);
    for (int i = 0; i < c.downs; ++i) host.click(51, 27);
    for (int i = 0; i < c.ups; ++i) host.click(70, 27);
    // Clicks change only the simulation variable; the readout text is written during an update, so
    // it would be stale without this call.
    host.update();
    SCOPED_TRACE("from " + std::to_string(c.selected) + ", " + std::to_string(c.downs) + " down, " +
                 std::to_string(c.ups) + " up");
    // The variable and the text are checked apart because they may differ: 150000 stays in the
    // variable while the readout holds at 99999.
    EXPECT_EQ(host.simulation().get(kSelectedAltitudeVariable), c.after);
    EXPECT_EQ(readout().text, c.text);
  }
  EXPECT_EQ(violations(), "");
}

TEST_P(AltitudeSelector, AReleaseSendsNothing) {
  host.run(1);
  host.simulation().set(kSelectedAltitudeVariable, 12500);
  host.clear_trace();
  // One column in each area, the left one stepping down and the right one stepping up.
  for (const int x : {51, 70}) {
    const ClickResult result = host.release(x, 27);
    EXPECT_EQ(result.action, ClickResult::Action::Nothing);
    EXPECT_TRUE(result.repeats) << "the region under the point is still reported";
  }
  EXPECT_TRUE(host.simulation().received().empty());
  EXPECT_TRUE(host.trace().empty());
  EXPECT_EQ(host.simulation().get(kSelectedAltitudeVariable), 12500);
}

// The press steps once, the first repeat comes at 0.5 s and the next ones every 0.125 s. A hold of
// 1.0 s repeats at 0.5, 0.625, 0.75, 0.875 and 1.0, which makes 5 repeats and 6 steps, from 12500
// to 13100. A hold of 2.0 s gives 1 + 12 = 13 repeats and ends at 13900.
TEST_P(AltitudeSelector, HoldingAnAreaStepsOnThePressThenRepeatsHalfASecondLaterAtEightASecond) {
  struct Case {
    int x;
    double seconds;
    int repeats;
    double after;
  };
  const Case cases[] = {
      {70, 0.0, 0, 12600},  {70, 0.49, 0, 12600}, {70, 0.5, 1, 12700},  {70, 0.6, 1, 12700},
      {70, 1.0, 5, 13100},  {70, 2.0, 13, 13900}, {51, 1.0, 5, 11900},
  };
  host.run(1);
  for (const Case& c : cases) {
    // Reset for each case, since the previous hold has moved the variable.
    host.simulation().set(kSelectedAltitudeVariable, 12500);
    const HoldResult held = host.hold(c.x, 27, c.seconds);
    host.update();
    SCOPED_TRACE("hold at x " + std::to_string(c.x) + " for " + std::to_string(c.seconds) + " s");
    EXPECT_EQ(held.press.action, ClickResult::Action::KeyEvent);
    EXPECT_TRUE(held.press.repeats);
    ASSERT_EQ(int(held.repeats.size()), c.repeats);
    // A repeat must send the same event as its press, so a hold can never change direction.
    for (const ClickResult& repeat : held.repeats) EXPECT_EQ(repeat.event.id, held.press.event.id);
    EXPECT_EQ(host.simulation().get(kSelectedAltitudeVariable), c.after);
  }
  host.simulation().set(kSelectedAltitudeVariable, 12500);
  host.hold(70, 27, 1.0);
  host.update();
  EXPECT_EQ(readout().text, "13100");
  EXPECT_EQ(violations(), "");
}

// The final count covers all three clicks: only the one between run and kill reached the
// simulation.
TEST_P(AltitudeSelector, ClicksDoNothingBeforeInstallOrAfterKill) {
  EXPECT_EQ(host.click(51, 27).action, ClickResult::Action::NotRegistered);
  host.run(1);
  EXPECT_EQ(host.click(51, 27).action, ClickResult::Action::KeyEvent);
  host.kill();
  EXPECT_EQ(host.click(51, 27).action, ClickResult::Action::NotRegistered);
  EXPECT_EQ(host.simulation().received().size(), 1u);
}

}  // namespace
