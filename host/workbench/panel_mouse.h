#pragma once
// The pages' pointers on a panel: a press and its release go to the gauge under
// the point, through its mouse regions, exactly as Panel::press and release; a
// region that repeats is held by the page that pressed it (page_holds.h) and
// repeated before each round on the host's schedule; a hover finds the region
// under the point and runs no module code.
#include <optional>
#include <string>

#include "host/run/panel.h"
#include "host/workbench/page_holds.h"

enum class MouseAction { Press, Release, Hover };

class PanelMouse {
 public:
  struct Acted {
    Panel::Click click;
    std::optional<int> repeated;  // a release: the repeats its hold acted
  };
  // From the page named (any text of the page's own; empty for a client that names none).
  Acted act(Panel& panel, MouseAction action, int x, int y, const std::string& page);
  // Before each round: the held regions' repeats due, and the holds held too long let go.
  void run_round(Panel& panel);
  // Every hold let go: before the panel is built again, whose gauges the holds would no longer name.
  void release_all(Panel& panel);

 private:
  static void release(Panel& panel, const PageHolds::Held& held) { panel.release(held.x, held.y); }
  static bool faulted(const Panel& panel, int gauge) {
    return panel.gauges()[std::size_t(gauge)].fault.has_value();
  }

  PageHolds holds_;
};
