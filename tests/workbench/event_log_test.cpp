// The event log read a page at a time, as the page reads it, of one gauge:
// each page holds at most kEventsPerRequest of that gauge's entries, the next
// goes on where it ended, and the other gauges' entries read past count as
// seen, so a filtered page never asks for them again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/workbench/workbench_fixture.h"

namespace {

// Every entry of a gauge, or (-1) of all, after `since`, read page by page as a page asks.
struct Pages {
  std::vector<LoggedEvent> entries;
  std::vector<std::size_t> sizes;
  std::uint64_t last = 0;
};

Pages read_pages(Workbench& workbench, std::uint64_t since, int gauge) {
  Pages pages;
  pages.last = since;
  for (;;) {
    const EventsAnswer page = workbench.events(pages.last, gauge);
    pages.entries.insert(pages.entries.end(), page.events.begin(), page.events.end());
    pages.sizes.push_back(page.events.size());
    EXPECT_GE(page.last, pages.last) << "a page went back";
    if (page.last == pages.last) return pages;
    pages.last = page.last;
  }
}

std::vector<std::uint64_t> sequences_of(const std::vector<LoggedEvent>& entries, int gauge) {
  std::vector<std::uint64_t> sequences;
  for (const LoggedEvent& e : entries)
    if (gauge < 0 || e.gauge == gauge) sequences.push_back(e.sequence);
  return sequences;
}

TEST(EventLogPages, OfOneGaugeEachHoldAtMostAPageAndGoOnWhereTheLastEnded) {
  Workbench workbench(small_panel(module_forms().front()));
  // Rounds until the spoiler indicator alone has more entries than a page holds, and half as many again.
  int rounds = 0;
  while (workbench.events(0, kSpoilers).events.size() < kEventsPerRequest) {
    for (int i = 0; i < 50; ++i) workbench.run_round();
    rounds += 50;
  }
  for (int i = 0; i < rounds / 2; ++i) workbench.run_round();
  const std::uint64_t logged = workbench.panel().last_event;
  ASSERT_EQ(workbench.events(0, -1).first, 1u) << "the log kept every entry";

  const Pages all = read_pages(workbench, 0, -1);
  const Pages spoilers = read_pages(workbench, 0, kSpoilers);
  EXPECT_EQ(sequences_of(spoilers.entries, -1), sequences_of(all.entries, kSpoilers))
      << "each of the gauge's entries once, in order, and no other gauge's";
  ASSERT_GE(spoilers.sizes.size(), 3u) << "a full page, the rest, and an empty one";
  EXPECT_EQ(spoilers.sizes[0], kEventsPerRequest);
  EXPECT_GT(spoilers.sizes[1], 0u);
  EXPECT_LT(spoilers.sizes[1], kEventsPerRequest);
  EXPECT_EQ(spoilers.sizes.back(), 0u);
  // The last entries are the other gauges' of the last round: read past, they are seen.
  ASSERT_FALSE(spoilers.entries.empty());
  EXPECT_LT(spoilers.entries.back().sequence, logged);
  EXPECT_EQ(spoilers.last, logged);

  // A full page ends at its last entry: the entries after it are still to read.
  const EventsAnswer full = workbench.events(0, kSpoilers);
  ASSERT_EQ(full.events.size(), kEventsPerRequest);
  EXPECT_EQ(full.last, full.events.back().sequence);
  const EventsAnswer next = workbench.events(full.last, kSpoilers);
  ASSERT_FALSE(next.events.empty());
  EXPECT_GT(next.events.front().sequence, full.last);

  // Entries of other gauges alone, read with the filter: none given, all seen.
  workbench.mouse(MouseAction::Press, 190, 37);  // the altitude selector's step up
  workbench.mouse(MouseAction::Release, 190, 37);
  const std::uint64_t after_presses = workbench.panel().last_event;
  ASSERT_GT(after_presses, logged);
  const EventsAnswer others = workbench.events(logged, kSpoilers);
  EXPECT_TRUE(others.events.empty());
  EXPECT_EQ(others.last, after_presses);
}

}  // namespace
