/*
 * Compares two panel states part by part, stopping at the first difference, with the values
 * matched by position, so both lists must be in the same order.
 */
#include "host/workbench/panel_state.h"

#include <bit>
#include <tuple>

namespace {

// By ==, a NaN differs from itself, and a state holding one would look changed every time.
// Comparing bits avoids that, but tells 0.0 from -0.0.
bool same_value(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

bool same_state(const PanelState& a, const PanelState& b) {
  if (a.values.size() != b.values.size()) return false;
  for (std::size_t i = 0; i < a.values.size(); ++i)
    if (a.values[i].id != b.values[i].id || !same_value(a.values[i].value, b.values[i].value) ||
        a.values[i].source != b.values[i].source)
      return false;
  // The leading flag keeps an absent sweep from equalling a running one whose fields are all zero.
  const auto sweep = [](const PanelState& s) {
    return s.sweep ? std::make_tuple(true, s.sweep->id, s.sweep->from, s.sweep->to, s.sweep->seconds)
                   : std::make_tuple(false, 0u, 0.0, 0.0, 0.0);
  };
  const auto flight = [](const PanelState& s) {
    return s.flight ? std::make_tuple(true, s.flight->time, s.flight->playing) : std::make_tuple(false, 0.0, false);
  };
  // The failures are compared as pointers: a new answer object is a change even when its contents
  // are equal.
  return sweep(a) == sweep(b) && flight(a) == flight(b) && a.last_event == b.last_event &&
         a.modules_listed == b.modules_listed &&
         a.failures == b.failures;
}
