#pragma once
// One aircraft's simulation under the workbenches of its panels, the lock
// every one of them takes, and which module files each panel shows: a module
// file can be on one panel only, since a library loaded twice by the system
// would share its data between the two gauges. The flight instruments on one
// screen, the engine's on another; a panel served alone has one of its own.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/run/panel.h"
#include "host/run/simulation.h"

class SharedSimulation {
 public:
  Simulation& simulation() { return simulation_; }
  std::mutex& mutex() { return mutex_; }

  // The rest under the mutex. `panel` is whoever shows the layout: one entry each.
  void show(const void* panel, const PanelLayout& layout);
  void forget(const void* panel);
  // The gauge of another panel than `panel` that shows the module file, by the
  // file itself: a link to it is the same module.
  struct Shown {
    std::string panel, gauge;
  };
  std::optional<Shown> shown_elsewhere(const std::string& module, const void* panel) const;
  // WorkbenchError (Conflict) when `panel` or another shows the module file `name` names already.
  void refuse_shown(const std::string& module, const std::string& name, const void* panel) const;
  // PanelFileError, naming the file, when another panel shows a module of the layout already.
  void refuse_layout(const PanelLayout& layout, const std::string& path, const void* panel) const;

 private:
  Simulation simulation_;
  std::mutex mutex_;
  std::map<const void*, PanelLayout> shown_;
};
