#pragma once
// What the gaugehost commands share: variable settings from the command line and
// the text forms of element states and the trace.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "host/run/host.h"

struct Setting {
  std::uint32_t id;
  double value;
};

// One ID=VALUE setting; throws CLI::ValidationError.
Setting parse_setting(const std::string& text);

// Applies ID=VALUE settings to the host's simulation; throws CLI::ValidationError.
void apply_settings(Host& host, const std::vector<std::string>& settings);
std::string fixed(double v, int digits = 2);
// One line for an element that shows a value; empty for a static image.
std::string describe_state(const Host& host, int index);
void print_trace(const Trace& trace);
