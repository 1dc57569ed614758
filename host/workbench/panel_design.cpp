/*
 * Ties a panel's layout to the file it came from: origin_ holds what was last read or saved, and
 * saves are made against it. The live layout stays with the caller, who passes it to edited and
 * save. Past the constructor, file errors come out as WorkbenchError, its kind telling a missing
 * thing from a refusal or a conflict.
 */
#include "host/workbench/panel_design.h"

#include <stdexcept>

#include "host/inspect/write_target.h"
#include "host/run/panel_layout_edit.h"
#include "host/workbench/workbench_error.h"

PanelDesign::PanelDesign(const std::string& path, const std::optional<NewPanel>& made) {
  OpenedPanelFile opened = made ? new_panel_file(path, made->name, made->width, made->height) : open_panel_file(path);
  origin_ = std::move(opened.origin);
  first_ = std::move(opened.layout);
}

PanelLayout PanelDesign::first_layout() {
  // value() throws std::bad_optional_access on a second call, since the reset below leaves first_
  // empty.
  PanelLayout layout = std::move(first_.value());
  first_.reset();
  return layout;
}

void PanelDesign::read_again(const std::function<void(const PanelLayout&)>& show) {
  if (!origin_.text) throw WorkbenchError(WorkbenchError::Kind::NotFound, origin_.path + " is not saved yet");
  OpenedPanelFile opened;
  try {
    opened = open_panel_file(origin_.path);
  } catch (const PanelFileError& e) {
    throw WorkbenchError(WorkbenchError::Kind::Refused, e.what());
  }
  // Called outside the try, so what show throws reaches the caller unchanged, with origin_ still
  // describing the earlier read.
  show(opened.layout);
  origin_ = std::move(opened.origin);
}

PanelLayout PanelDesign::edited(const PanelLayout& live, const LayoutEdit& edit) {
  try {
    switch (edit.kind) {
      // A gauge of -1 becomes the largest std::size_t here, an index past any panel's gauges.
      case LayoutEdit::Kind::Move: return move_gauge(live, std::size_t(edit.gauge), edit.x, edit.y);
      case LayoutEdit::Kind::Resize: return resize_gauge(live, std::size_t(edit.gauge), edit.x, edit.y);
      case LayoutEdit::Kind::Remove: return remove_gauge(live, std::size_t(edit.gauge));
      case LayoutEdit::Kind::PanelSize: return set_panel_size(live, edit.x, edit.y);
      case LayoutEdit::Kind::Background: return set_panel_background(live, edit.background);
    }
  } catch (const std::out_of_range&) {
    throw WorkbenchError(WorkbenchError::Kind::NotFound, "no gauge " + std::to_string(edit.gauge) + " on the panel");
  } catch (const PanelFileError& e) {
    throw WorkbenchError(WorkbenchError::Kind::Refused, e.what());
  }
  return live;
}

std::string PanelDesign::save(const PanelLayout& live, const PanelSave& save) {
  try {
    // origin_ is assigned only when the save returns: a failed save keeps the old one, and after a
    // save under another name later saves start from the origin it returned.
    origin_ = save.as ? save_panel_file_as(origin_, live, *save.as, {save.overwrite})
                      : save_panel_file(origin_, live, {save.overwrite});
  } catch (const PanelFileChanged& e) {
    throw WorkbenchError(WorkbenchError::Kind::Conflict, e.what());
  } catch (const PanelFileError& e) {
    throw WorkbenchError(WorkbenchError::Kind::Refused, e.what());
  } catch (const FileWriteError& e) {
    throw WorkbenchError(WorkbenchError::Kind::Refused, e.what());
  }
  return origin_.path;
}
