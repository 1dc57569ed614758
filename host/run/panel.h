#pragma once
// A panel: many gauges over one aircraft. Every gauge reads and writes the same
// simulation, so a key event one gauge sends is seen by all; the panel updates
// them together at the simulator's cadence, each round calling every gauge's
// update, generate and draw in panel order; a click on the panel goes to the
// gauge under the point, through its mouse regions, in its own pixels.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/run/host.h"

inline constexpr double kDefaultCadence = 18.0;  // updates a second

// One gauge of a panel file: which module and gauge, where and how large on the panel.
struct PanelGaugeSpec {
  std::string module;  // the module file, relative to the panel file's folder or absolute
  std::string gauge;   // the gauge name in the module's descriptor
  int x = 0;
  int y = 0;
  int width = 0;   // 0: the gauge's own background size
  int height = 0;
};

struct PanelSpec {
  std::string name;
  int width = 0;
  int height = 0;
  std::uint32_t background = 0;  // 0xRRGGBB
  double cadence = kDefaultCadence;
  std::vector<PanelGaugeSpec> gauges;
};

// Reads a panel file (JSON). Throws PanelFileError naming the file and the entry
// at fault: bad JSON, a missing module, an unknown gauge, a gauge off the panel,
// two gauges overlapping.
class PanelFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
PanelSpec read_panel_file(const std::string& path);

class Panel {
 public:
  struct Gauge {
    PanelGaugeSpec spec;  // with width and height filled in
    std::unique_ptr<Host> host;
    int own_width = 0;  // the gauge's background size, its own pixels
    int own_height = 0;
  };

  // Loads every module, then installs and initialises every gauge in panel order.
  // Throws ModuleError or PanelFileError.
  explicit Panel(const PanelSpec& spec);

  const PanelSpec& spec() const { return spec_; }
  Simulation& simulation() { return simulation_; }
  const std::vector<Gauge>& gauges() const { return gauges_; }

  // Rounds at the panel's cadence: every gauge's update, generate and draw.
  void advance(int rounds);

  // The gauge under a panel point, and the point in that gauge's own pixels; -1 when none.
  int gauge_at(int x, int y, int& gauge_x, int& gauge_y) const;

  void fail_system(std::uint32_t system);
  void repair_system(std::uint32_t system);

 private:
  PanelSpec spec_;
  Simulation simulation_;
  std::vector<Gauge> gauges_;
};
