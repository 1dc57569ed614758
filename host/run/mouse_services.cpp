// Mouse regions: the module installs and registers its list; the host hit-tests
// clicks against it and acts on the child region that takes one.
#include <algorithm>

#include "host/inspect/module_error.h"
#include "host/inspect/record_limits.h"
#include "host/run/host.h"

namespace {

// The left and top edges belong to the box, the right and bottom ones do not: x 10 with width 5
// takes 10 to 14. A box without width or height contains no point.
bool box_contains(const PixelBox& box, int x, int y) {
  return x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
}

// A parent box of (0, 0, 0, 0) stands for the whole gauge.
bool parent_contains(const PixelBox& box, int x, int y) {
  // Only the size is tested, so an empty parent contains every point wherever its x and y lie.
  // Children are tested with box_contains alone and get no such reading.
  return (box.width == 0 && box.height == 0) || box_contains(box, x, y);
}

}  // namespace

const char* click_action_name(ClickResult::Action action) {
  switch (action) {
    case ClickResult::Action::NotRegistered: return "not registered";
    case ClickResult::Action::Nothing: return "nothing";
    case ClickResult::Action::Handler: return "handler";
    case ClickResult::Action::KeyEvent: return "key event";
  }
  // Reached only by a value outside the enumeration, since the switch names all four.
  return "nothing";
}

std::vector<double> mouse_repeat_times(double seconds) {
  std::vector<double> times;
  // Each time is computed from the count so far, not by adding to the last one, so rounding errors
  // cannot build up. A hold of 0.8 seconds gives 0.5, 0.625 and 0.75; one shorter than 0.5 gives
  // an empty list.
  for (double t = kMouseFirstRepeat; t <= seconds; t = kMouseFirstRepeat + double(times.size()) / kMouseRepeatRate)
    times.push_back(t);
  return times;
}

void Host::install_mouse(ModuleAddress regions, ModuleAddress descriptor, ModuleAddress image_location) {
  // With no elements installed there is no image record to point into, and the module is expected
  // to pass 0.
  const ModuleAddress expected = states_.empty() ? 0 : states_.front().image_record + 4;
  std::string refusal;
  try {
    decode_region_list(module_->memory(), regions, module_->path());
    // Reached only when the list decodes without a ModuleError, so a refused list leaves an
    // earlier one installed.
    regions_ = regions;
  } catch (const ModuleError& e) {
    refusal = e.what();
  }
  // The refusal is held back until after this entry, so the trace shows the call first and its
  // violations behind it. A wrong descriptor or image location is only recorded; the list stays
  // installed.
  log(TraceKind::Service, kPanelServicesLayout.install_mouse.name,
      {{"regions", name_of(regions)},
       {"descriptor", name_of(descriptor)},
       {"image_location", image_location == expected ? "background image record + 4" : name_of(image_location)}});
  if (descriptor != module_->records().descriptor.address()) violation(std::string(kPanelServicesLayout.install_mouse.name) + " names another gauge descriptor");
  if (image_location != expected) violation(std::string(kPanelServicesLayout.install_mouse.name) + " was not given the background image record + 4");
  if (!refusal.empty()) violation(std::string(kPanelServicesLayout.install_mouse.name) + " refused the region list: " + refusal);
}

void Host::register_mouse(ModuleAddress regions, ModuleAddress descriptor) {
  log(TraceKind::Service, kPanelServicesLayout.register_mouse.name, {{"regions", name_of(regions)}, {"descriptor", name_of(descriptor)}});
  // regions_ is 0 until a list is installed, so without the test for 0 a null address would match
  // it. The descriptor is traced but not compared.
  if (regions == 0 || regions != regions_) {
    violation(std::string(kPanelServicesLayout.register_mouse.name) + " on a region list that was not installed");
    return;
  }
  registered_ = true;
}

void Host::unregister_mouse(ModuleAddress regions, ModuleAddress descriptor) {
  log(TraceKind::Service, kPanelServicesLayout.unregister_mouse.name, {{"regions", name_of(regions)}, {"descriptor", name_of(descriptor)}});
  if (regions == 0 || regions != regions_) {
    violation(std::string(kPanelServicesLayout.unregister_mouse.name) + " on a region list that was not installed");
    return;
  }
  // Only the registration ends. regions_ keeps the list, so the module can register it again
  // without another install, while clicks in between come back as NotRegistered.
  registered_ = false;
}

// Walks the flat list once, with a stack of open parents giving the depth. The decoded list goes
// back to the caller because result.region is an index into it.
ClickResult Host::hit_test(int x, int y, std::uint32_t event_flags, std::vector<DecodedRecord>& regions) {
  ClickResult result;
  if (module_ == nullptr || !registered_ || regions_ == 0) return result;
  // The list is read afresh, and checked again, at every mouse event.
  try {
    regions = decode_region_list(module_->memory(), regions_, module_->path());
  } catch (const ModuleError& e) {
    violation(std::string("the registered region list is no longer sound: ") + e.what());
    // The action is still NotRegistered here, so a list that no longer decodes answers a click as
    // if none were registered.
    return result;
  }
  result.action = ClickResult::Action::Nothing;
  // The repeat bit says how a region acts, not which events it takes.
  const std::uint32_t taken_bits = event_flags & ~kMouseRepeatWhileHeld;
  // The innermost child whose box and event bits match takes the event; the
  // innermost parent under the point that carries a help text gives it.
  std::vector<bool> open_parents;  // whether each open parent contains the point
  int best_depth = -1, help_depth = -1;
  const auto& l = kRegionLayout;
  // The last record is not examined. Writing the test as i + 1 < size() also keeps an empty list
  // from wrapping round to a huge count.
  for (std::size_t i = 0; i + 1 < regions.size(); ++i) {
    const DecodedRecord& region = regions[i];
    const std::uint32_t kind = region.word(l.kind);
    const PixelBox box = bounded(region.box(l.box));
    const std::uint32_t event_bits = region.word(l.event_flags);
    const int depth = int(open_parents.size());
    const bool inside_parents = std::find(open_parents.begin(), open_parents.end(), false) == open_parents.end();
    if (kind == kRegionParent) {
      const bool inside = inside_parents && parent_contains(box, x, y);
      // With >=, a later parent at the same depth replaces an earlier one's help text. The child
      // test below uses >, so of two overlapping children at equal depth the first keeps the
      // click.
      if (inside && region.word(l.help_text) != 0 && depth >= help_depth) {
        result.help_text = region.word(l.help_text);
        help_depth = depth;
      }
      open_parents.push_back(inside);
    } else if (kind == kRegionParentEnd) {
      // Needs an open parent: popping an empty vector is undefined, so parents and end records
      // must balance in the decoded list.
      open_parents.pop_back();
    } else if (kind == kRegionChild && inside_parents && box_contains(box, x, y) && (event_bits & taken_bits) != 0 &&
               depth > best_depth) {
      best_depth = depth;
      result.region = int(i);
      result.cursor = region.signed_word(l.cursor);
      result.repeats = (event_bits & kMouseRepeatWhileHeld) != 0;
    }
  }
  return result;
}

ClickResult Host::click(int x, int y, std::uint32_t event_flags) {
  std::vector<DecodedRecord> regions;
  ClickResult result = hit_test(x, y, event_flags, regions);
  // Covers both an unregistered list and a point no child takes; the action already tells them
  // apart, and any help text found is kept.
  if (result.region < 0) return result;
  const DecodedRecord& hit = regions[std::size_t(result.region)];
  const std::uint32_t key_event = hit.word(kRegionLayout.key_event);
  const ModuleAddress handler = hit.address(kRegionLayout.handler);
  // The key event wins when a region has a handler as well. With neither, the action stays Nothing
  // although region and cursor are filled in.
  if (key_event != 0) {
    // The host sends a key-event region's event itself, with value 0.
    result.action = ClickResult::Action::KeyEvent;
    result.event = {key_event, 0};
    log(TraceKind::Event, "key event",
        {{"region", std::to_string(result.region)}, {"key_event", std::to_string(key_event)}, {"value", "0"}});
    simulation_->receive(result.event);
  } else if (handler != 0) {
    // Handlers get the click position (x in the low half, y in the high half) and the event bits.
    result.action = ClickResult::Action::Handler;
    // For x 10 and y 20 this is 0x0014000A. The mask keeps the sign bits of a negative x out of
    // the half that holds y.
    const std::uint32_t position = (std::uint32_t(y) << 16) | (std::uint32_t(x) & 0xFFFF);
    // The trace entry needs the result, so it follows the call: whatever the handler's own service
    // calls log comes before it, and a handler that faults leaves no entry.
    result.handler_result = module_->calls().region_handler(handler, position, event_flags, "region handler");
    log(TraceKind::Callback, "region handler",
        {{"region", std::to_string(result.region)}, {"result", std::to_string(result.handler_result)}});
  }
  return result;
}

ClickResult Host::release(int x, int y) {
  std::vector<DecodedRecord> regions;
  return hit_test(x, y, kMouseLeftSingle, regions);
}

HoldResult Host::hold(int x, int y, double seconds) {
  HoldResult held;
  held.press = press(x, y);
  // The first press alone decides whether there are repeats. Each repeat is then a full press with
  // its own hit test, so it follows changes the module makes to its list meanwhile.
  const std::size_t repeats = held.press.repeats ? mouse_repeat_times(seconds).size() : 0;
  for (std::size_t i = 0; i < repeats; ++i) held.repeats.push_back(press(x, y));
  release(x, y);
  return held;
}
