#include "host/workbench/panel_mouse.h"

PanelMouse::Acted PanelMouse::act(Panel& panel, MouseAction action, int x, int y, const std::string& page) {
  Acted acted;
  Panel::Click& click = acted.click;
  switch (action) {
    case MouseAction::Press:
      if (const std::optional<PageHolds::Ended> ended = holds_.release(page)) release(panel, ended->held);
      click = panel.press(x, y);
      if (click.gauge >= 0 && click.result.repeats && !faulted(panel, click.gauge))
        if (const std::optional<PageHolds::Held> let_go = holds_.press(page, {click.gauge, x, y}, PageHolds::Clock::now()))
          release(panel, *let_go);
      break;
    case MouseAction::Release:
      // The release acts on nothing; a held region stops repeating where it was pressed.
      if (const std::optional<PageHolds::Ended> ended = holds_.release(page)) {
        release(panel, ended->held);
        click.gauge = panel.gauge_at(x, y, click.gauge_x, click.gauge_y);
        acted.repeated = ended->repeats;
      } else {
        click = panel.release(x, y);
        acted.repeated = 0;
      }
      break;
    case MouseAction::Hover:
      click.gauge = panel.gauge_at(x, y, click.gauge_x, click.gauge_y);
      // The region under the pointer, found as a release finds it: no module code runs.
      if (click.gauge >= 0 && !faulted(panel, click.gauge))
        click.result = panel.gauges()[std::size_t(click.gauge)].host->release(click.gauge_x, click.gauge_y);
      break;
  }
  return acted;
}

void PanelMouse::run_round(Panel& panel) {
  // Repeats come before the round due at the same moment.
  const PageHolds::Due due = holds_.take_due(PageHolds::Clock::now());
  for (const auto& [held, repeats] : due.repeats)
    for (int left = repeats; left > 0 && !faulted(panel, held.gauge); --left)
      panel.click(held.x, held.y, kMouseLeftSingle);
  for (const PageHolds::Held& held : due.ended) release(panel, held);
}

void PanelMouse::release_all(Panel& panel) {
  for (const PageHolds::Held& held : holds_.release_all()) release(panel, held);
}
