#pragma once
// The folder the page adds modules from: the only place a module may come
// from, named by a file name the folder lists, so no path from a page reaches
// further.
#include <string>
#include <vector>

#include "host/run/panel.h"
#include "host/workbench/workbench_answers.h"

inline constexpr std::size_t kMaxListedModules = 1000;

// The modules a folder offers: its regular files named *.gau, by name, sorted,
// at most kMaxListedModules of them. Nothing else of the folder is listed, and
// a folder that cannot be read lists nothing.
std::vector<std::string> module_file_names(const std::string& folder);

class ModuleFolder {
 public:
  // Empty: none, and nothing may be added.
  explicit ModuleFolder(std::string folder);

  // The module files the folder offers (module_file_names).
  std::vector<std::string> names() const { return module_file_names(folder_); }
  // The file of a module the folder lists; WorkbenchError (NotFound) for any other name.
  std::string path_of(const std::string& name) const;

  // A module's gauge as a panel places it: its name in the module and its
  // background's size. WorkbenchError (Refused) for a module file the host
  // refuses, or one with no background bitmap.
  struct Gauge {
    std::string name;
    int width = 0, height = 0;
  };
  static Gauge gauge_of(const std::string& path, const std::string& name);
  // Every module it offers, and which the panel shows.
  ModulesAnswer answer(const Panel& panel) const;

 private:
  std::string folder_;
};

// The folder the page adds modules from when none is given: the folder of the
// panel's first module, else the panel's own folder; absolute, so a panel named
// by a bare file name finds the modules beside it.
std::string default_modules_folder(const std::string& panel_path, const PanelLayout& layout);
