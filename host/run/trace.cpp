/*
 * Turns trace kinds and numbers into text and filters a trace down to entry names, keeping their
 * order.
 */
#include "host/run/trace.h"

#include <cstdio>

const char* trace_kind_name(TraceKind kind) {
  switch (kind) {
    case TraceKind::Service: return "service";
    case TraceKind::Routine: return "routine";
    case TraceKind::Callback: return "callback";
    case TraceKind::Event: return "event";
    case TraceKind::Violation: return "violation";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new kind is not handled above.
  return "unknown";
}

std::vector<std::string> life_cycle_names(const Trace& trace) {
  std::vector<std::string> names;
  for (const TraceEntry& e : trace)
    if (e.kind == TraceKind::Routine || e.kind == TraceKind::Service) names.push_back(e.name);
  return names;
}

std::vector<std::string> trace_names(const Trace& trace, TraceKind kind) {
  std::vector<std::string> names;
  for (const TraceEntry& e : trace)
    if (e.kind == kind) names.push_back(e.name);
  return names;
}

// 17 significant digits bring a double back exactly, at the price of longer text: 0.1 becomes
// "0.10000000000000001".
std::string trace_number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}
