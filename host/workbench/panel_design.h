#pragma once
// The panel's file as its designer lays the panel out in the page: the layout
// edited one step at a time, saved through the reader that loads panels (so
// nothing is saved that the host would refuse, and what the editor does not
// know is kept), the file read again, or a new panel made from nothing to be
// saved where no file is yet. A file changed on disk since it was read is not
// overwritten unless the designer says so.
#include <functional>
#include <optional>
#include <string>

#include "host/run/panel.h"
#include "host/run/panel_file_save.h"

// One step of the designer's: a gauge (by its place, from 0) moved to x, y or
// sized width x height, or removed; the panel sized, or its background set.
struct LayoutEdit {
  enum class Kind { Move, Resize, Remove, PanelSize, Background };
  Kind kind = Kind::Move;
  int gauge = -1;
  long long x = 0, y = 0;  // Move: the position; Resize and PanelSize: the width and height
  std::string background;  // "#RRGGBB"
};

// A panel made from nothing (serve --new): its name and size.
struct NewPanel {
  std::string name;
  int width = 0, height = 0;
};

struct PanelSave {
  bool overwrite = false;         // over a file changed on disk, or an existing one to save as
  std::optional<std::string> as;  // a new file's name beside the panel's ("cockpit.json"); none: the panel's own
};

class PanelDesign {
 public:
  // Reads the panel file, or makes the new panel to be saved at `path`.
  // Throws PanelFileError.
  PanelDesign(const std::string& path, const std::optional<NewPanel>& made);

  const std::string& path() const { return origin_.path; }
  // The layout as it was read or made; once only.
  PanelLayout first_layout();
  // The file read again, its layout handed to `show`: what was read is the
  // file's from then on only once `show` returns, so that a layout the panel
  // could not show leaves the file one changed on disk. WorkbenchError
  // (NotFound) for a panel not saved yet, (Refused) for a file the host refuses.
  void read_again(const std::function<void(const PanelLayout&)>& show);
  // The live layout with one step made; WorkbenchError (Refused) with a panel
  // file's message, (NotFound) for a gauge the panel lacks.
  static PanelLayout edited(const PanelLayout& live, const LayoutEdit& edit);
  // Writes the live layout; the file's path. WorkbenchError (Conflict) for a
  // file changed on disk or existing, (Refused) for one the host would refuse
  // or could not write.
  std::string save(const PanelLayout& live, const PanelSave& save);

 private:
  PanelFileOrigin origin_;
  std::optional<PanelLayout> first_;  // as read or made, until first_layout() takes it
};
