#pragma once
// What `render` and `render-panel` share: the updates a gauge runs before it is drawn.
#include <CLI/CLI.hpp>

#include "tools/gaugehost/finite_number.h"

inline constexpr int kDefaultRenderUpdates = 120;

inline void add_render_updates_option(CLI::App& command, int& updates) {
  command
      .add_option("--updates", updates,
                  "updates before drawing (default 120: enough for every needle to reach a value under its turn-rate "
                  "limit)")
      ->check(FiniteNumber(0, 1000000));
}
