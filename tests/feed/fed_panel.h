#pragma once
// The default panel over this build's native modules, fed live, for the tests
// of each simulator's feed: its variables as the simulator sends them, and
// presses at a gauge's own pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

#include "host/feed/feed.h"
#include "host/run/panel.h"
#include "tests/panel/panel_files.h"
#include "tests/support/eventually.h"

// How long a test waits for what a feed's reader thread does.
inline constexpr std::chrono::seconds kFeedWait{5};

// The default panel, its rounds taking the feed's newest record and its key events going to the feed.
class FedPanel {
 public:
  explicit FedPanel(Feed& feed) : feed_(feed), panel_(default_panel()) {
    panel_.before_each_round([this] { feed_.apply(panel_.simulation()); });
    feed_.take_key_events(panel_.simulation());
  }
  Panel& panel() { return panel_; }
  double get(std::uint32_t variable) { return panel_.simulation().get(variable); }

  // Runs rounds until the condition holds, for up to kFeedWait; whether it held.
  bool rounds_until(const std::function<bool()>& condition) {
    return eventually(
        [&] {
          panel_.run_rounds(1);
          return condition();
        },
        kFeedWait);
  }

  // A press and its release on the gauge named, at a point of its own size.
  void click(const std::string& gauge_name, int own_x, int own_y) {
    for (const Panel::Gauge& gauge : panel_.gauges()) {
      if (gauge.layout.gauge != gauge_name) continue;
      const int x = gauge.layout.x + own_x * gauge.layout.width / gauge.own_width;
      const int y = gauge.layout.y + own_y * gauge.layout.height / gauge.own_height;
      panel_.press(x, y);
      panel_.release(x, y);
      return;
    }
    throw std::invalid_argument("no gauge " + gauge_name);
  }

 private:
  Feed& feed_;
  Panel panel_;
};
