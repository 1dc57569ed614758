#pragma once
// Simulation variables set from the command line: --set NAME=VALUE, by the
// catalogue's name, or --set ID=VALUE.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "host/run/simulation.h"

struct Setting {
  std::uint32_t id;
  double value;
};

// One NAME=VALUE or ID=VALUE setting; throws CLI::ValidationError.
Setting parse_setting(const std::string& text);

// Adds the repeatable --set option, saying when the values are set.
void add_settings_option(CLI::App& command, std::vector<std::string>& settings, const char* when);

// Sets each setting in the simulation; throws CLI::ValidationError.
void apply_settings(Simulation& simulation, const std::vector<std::string>& settings);
