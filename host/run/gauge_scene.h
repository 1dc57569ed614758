#pragma once
// What drawing reads of a gauge: its elements' states, each element's record,
// and the module's bitmaps. A Host is one, live, read as the gauge runs; a
// GaugeSnapshot is one frozen at a moment, so that a picture can be drawn on
// another thread while the gauge runs on.
#include <cstdint>
#include <string>
#include <vector>

#include "host/inspect/bitmap.h"
#include "host/inspect/record_view.h"
#include "host/run/element_state.h"

class GaugeScene {
 public:
  virtual ~GaugeScene() = default;

  virtual bool loaded() const = 0;
  // The installed elements in walking order; empty before install and after kill.
  virtual const std::vector<ElementState>& elements() const = 0;
  // An element's record, read through the module's memory (or a copy of it).
  virtual RecordView record(const ElementState& state) const = 0;
  // Null when the module has no bitmap of that id.
  virtual const Bitmap* bitmap(std::int32_t id) const = 0;
  // The module file, for messages.
  virtual const std::string& module_path() const = 0;
};
