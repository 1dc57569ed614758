#pragma once
// The record of every call between host and module, in order: the tests' main
// witness and what the tools print.
#include <string>
#include <utility>
#include <vector>

enum class TraceKind {
  Service,   // the module called a panel service
  Routine,   // the host called a module routine (load, gauge routines, unload)
  Callback,  // the host called an element callback or a region handler
  Event,     // the host sent a key event on a region's behalf
  Violation, // the module broke a rule of the host; the call was refused or trapped
};

const char* trace_kind_name(TraceKind kind);

struct TraceEntry {
  TraceKind kind;
  std::string name;
  std::vector<std::pair<std::string, std::string>> args;

  // The value of a named argument, or "" when there is none.
  std::string arg(const std::string& key) const {
    for (const auto& [k, v] : args)
      if (k == key) return v;
    return {};
  }
};

using Trace = std::vector<TraceEntry>;

// The names of the entries of one kind, in order.
std::vector<std::string> trace_names(const Trace& trace, TraceKind kind);
// The names of the routines and the services they called, in order: the
// gauge's life cycle without its callbacks.
std::vector<std::string> life_cycle_names(const Trace& trace);

// A value as the trace shows it: every digit a double needs to be read back exactly.
std::string trace_number(double value);
