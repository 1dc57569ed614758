#pragma once
// A panel: many gauges over one aircraft. Every gauge reads and writes the same
// simulation, so a key event one gauge sends is seen by all; the panel updates
// them together at the simulator's cadence, each round calling every gauge's
// update, generate and draw in panel order; a click on the panel goes to the
// gauge under the point, through its mouse regions, in its own pixels.
//
// A gauge whose module code faults (ModuleFault, in either form of module) is
// marked with its fault and skipped from then on: no round, click or failure
// reaches its module again, and the round goes on with the gauges after it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/load/module_fault.h"
#include "host/run/host.h"
#include "host/run/panel_scene.h"

inline constexpr double kDefaultCadence = 18.0;  // updates a second

// One gauge of a panel file: which module and gauge, where and how large on the panel.
struct PanelGaugeLayout {
  std::string module;  // the module file, relative to the panel file's folder or absolute
  std::string gauge;   // the gauge name in the module's descriptor
  int x = 0;
  int y = 0;
  int width = 0;   // 0: the gauge's own background size
  int height = 0;
  // The size was given (by the panel file, an edit or a placement) rather than
  // the gauge's own: a saved panel file writes it.
  bool size_given = false;
};

struct PanelLayout {
  std::string source;  // the panel file it was read from, for messages; may be empty
  std::string name;
  int width = 0;
  int height = 0;
  std::uint32_t background = 0;  // 0xRRGGBB
  double cadence = kDefaultCadence;
  std::vector<PanelGaugeLayout> gauges;
};

// Reads a panel file (JSON):
//   {"name": "...", "size": [W, H], "background": "#RRGGBB", "cadence": 18,
//    "gauges": [{"module": "EPR.gau", "gauge": "EPR", "position": [X, Y], "size": [W, H]}, ...]}
// "cadence" and a gauge's "size" may be left out; a relative module path is
// taken from the panel file's folder. Throws PanelFileError naming the file and the entry
// at fault: bad JSON, a missing field, a bad size or colour, a missing module.
// Panel refuses what needs the modules loaded: an unknown gauge, a gauge off the
// panel, two gauges overlapping.
class PanelFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
PanelLayout read_panel_file(const std::string& path);  // a regular file of at most kMaxPanelFileBytes
// The text of that file, unparsed; PanelFileError "path: why" when it cannot be read.
std::string read_panel_text(const std::string& path);
// The same from the file's text; path places relative module paths and names the file in errors.
PanelLayout parse_panel_file(const std::string& text, const std::string& path);
// The module file a panel file's entry names: `module` as written, taken from
// the panel file's folder when it is relative.
std::string panel_module_path(const std::string& panel_path, const std::string& module);

class Panel final : public PanelScene {
 public:
  struct Gauge {
    PanelGaugeLayout layout;  // with width and height filled in
    std::unique_ptr<Host> host;
    int own_width = 0;  // the gauge's background size, its own pixels
    int own_height = 0;
    std::optional<ModuleFault> fault;  // its module's code faulted: the gauge is skipped
  };

  // Loads every module, then installs and initialises every gauge in panel order.
  // Throws ModuleError or PanelFileError; a gauge whose code faults as it is
  // installed is marked, and the panel is built. With `shared`, the gauges read
  // and write that simulation, which outlives the panel, as the other panels
  // over it do (the instruments of one aircraft on several screens); else the
  // panel's own.
  explicit Panel(const PanelLayout& layout, Simulation* shared = nullptr);
  // The gauges' hosts hold the panel's simulation by address.
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  const PanelLayout& layout() const override { return layout_; }
  std::size_t gauge_count() const override { return gauges_.size(); }
  Placed gauge(std::size_t index) const override;
  Simulation& simulation() { return *simulation_; }
  const std::vector<Gauge>& gauges() const { return gauges_; }
  // The first gauge, in panel order, whose module faulted; null while none has.
  const ModuleFault* first_fault() const;

  // Rounds at the panel's cadence: every sound gauge's update, generate and draw.
  void run_rounds(int rounds);
  // Called before every round the panel runs, a hold's included: where a live
  // feed hands the simulation its newest record.
  void before_each_round(std::function<void()> feeder) { before_round_ = std::move(feeder); }
  // Called after every round the panel runs, a hold's included: where a long run
  // takes what it keeps of the gauges' traces, and clears them.
  void after_each_round(std::function<void()> observer) { after_round_ = std::move(observer); }

  // The gauge under a panel point, and the point in that gauge's own pixels; -1 when none.
  int gauge_at(int x, int y, int& gauge_x, int& gauge_y) const;

  // Mouse events at panel points, passed to the gauge under the point in its own
  // pixels (host.h has the mouse model). gauge is -1, and nothing happens, off every
  // gauge; on a faulted gauge nothing happens either (the result is NotRegistered).
  struct Click {
    int gauge = -1;
    int gauge_x = 0, gauge_y = 0;
    ClickResult result;
  };
  Click click(int x, int y, std::uint32_t event_flags = kMouseLeftSingle);
  Click press(int x, int y) { return click(x, y, kMouseLeftSingle); }
  Click release(int x, int y);
  // Press, hold for the given seconds while the panel runs at its cadence, release.
  // Repeats and rounds come in time order, a repeat before a round due at the
  // same moment; the repeats are in result.repeats.
  struct Hold {
    int gauge = -1;
    int gauge_x = 0, gauge_y = 0;
    HoldResult result;
  };
  Hold hold(int x, int y, double seconds);

  void fail_system(std::uint32_t system);
  void repair_system(std::uint32_t system);

  // The same gauges laid out anew, as a designer moves, sizes and removes them:
  // each gauge of `layout` is one of the panel's, by its module file, in any
  // order, place and size (with sizes filled in); a gauge it leaves out is
  // unloaded. The gauges go on as they were, their needles and state kept.
  // Answers, by gauge of `layout`, the place it had. Throws PanelFileError as
  // a panel file of that layout would get (or naming a gauge the panel lacks),
  // the panel left as it was.
  std::vector<std::size_t> relayout(const PanelLayout& layout);
  // The gauge's module loaded again from its file, in its place, as a gauge
  // developer rebuilds it: installed and initialised over the panel's
  // simulation, the old one unloaded after. A gauge laid out at its own size
  // takes the new module's. Throws ModuleError, a ModuleFault of its start, or
  // PanelFileError (the gauge no longer fits), the old gauge left running.
  void reload_gauge(std::size_t index);

 private:
  // A gauge of the layout's entry, loaded and checked, not yet installed.
  Gauge load_gauge(std::size_t index) const;
  // Installs and initialises it, and takes its size from its background.
  void start_gauge(Gauge& gauge, std::size_t index);
  // Runs a call into the gauge's module unless it has faulted; marks it when it does.
  template <typename Call>
  void drive(Gauge& gauge, Call&& call);

  PanelLayout layout_;
  Simulation own_simulation_;
  Simulation* simulation_;
  std::vector<Gauge> gauges_;
  std::function<void()> before_round_;
  std::function<void()> after_round_;
};
