#pragma once
// Writing a panel's layout back to a panel file, as the designer saves it.
// The text is read back by the reader that loads panels, and the layout held
// to the rules a panel places its gauges by (panel_rules.h), before anything
// is written: no file is saved that the host would refuse, and a refusal is
// the reader's message. The file is replaced whole or not at all
// (replacement_file.h). What the layout does not hold is kept as the file
// wrote it: keys and entries the host does not know, each gauge's module path
// (relative to the panel file, or absolute), and the text of values left
// unchanged; a gauge added to the layout names its module relative to the
// panel file. The gauges are written in the layout's order, and a size only
// where it was given (PanelGaugeLayout::size_given).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/run/panel.h"

// What a panel file held when the host last read or wrote it: what a save
// keeps of it, and what tells that it changed on disk since.
struct PanelFileOrigin {
  std::string path;
  std::optional<std::string> text;  // nullopt: there was no file (a new panel)
};

struct OpenedPanelFile {
  PanelFileOrigin origin;
  PanelLayout layout;  // read from origin.text, as read_panel_file reads the file
};

// Reads the panel file once, its text and its layout. Throws PanelFileError.
OpenedPanelFile open_panel_file(const std::string& path);
// A panel of no gauges, `name` and `width` x `height` as a panel file gives
// them (the same bounds and messages), its background #202428, to be saved at
// `path`, where there must be no file yet (PanelFileChanged) in a folder the
// host can write (FileWriteError). Throws PanelFileError.
OpenedPanelFile new_panel_file(const std::string& path, const std::string& name, long long width, long long height);
inline constexpr std::uint32_t kNewPanelBackground = 0x202428;

// Whether the file at origin.path differs, by its bytes, from what origin
// holds: rewritten, removed, made where there was none, or no longer readable.
bool panel_file_changed(const PanelFileOrigin& origin);

// A save refused so as not to lose a file: one changed on disk since it was
// loaded, or, saving as, a file that exists. PanelSaveOptions::overwrite forces it.
class PanelFileChanged : public PanelFileError {
 public:
  using PanelFileError::PanelFileError;
};

struct PanelSaveOptions {
  bool overwrite = false;
  // Runs once the text is written whole, before it replaces the file: where a test injects a fault.
  std::function<void()> before_rename;
};

// The text a save of the layout over origin writes at `path`, checked as
// described above. `layout`'s gauges have their sizes filled in (as
// Panel::layout() holds them). Throws PanelFileError.
std::string panel_file_text(const PanelFileOrigin& origin, const PanelLayout& layout, const std::string& path);

// Saves the layout over origin.path; returns the origin the file has from then
// on. Throws PanelFileError (PanelFileChanged when the file changed on disk)
// or FileWriteError, leaving the file as it was.
PanelFileOrigin save_panel_file(const PanelFileOrigin& origin, const PanelLayout& layout,
                                const PanelSaveOptions& options = {});
// Saves the layout as a new panel file beside origin.path, named `file_name`:
// a plain file name ending in ".json", neither hidden nor a path (else
// PanelFileError). A file of that name is kept unless overwrite says otherwise
// (PanelFileChanged). The caller's layout then takes the new path as its source.
PanelFileOrigin save_panel_file_as(const PanelFileOrigin& origin, const PanelLayout& layout,
                                   const std::string& file_name, const PanelSaveOptions& options = {});
