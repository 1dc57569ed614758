#pragma once
// The gaugehost commands. Each returns the process exit code and lets
// ModuleError and CLI::ValidationError reach main.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gaugehost/run_steps.h"

int inspect_command(const std::string& path);
// Runs the steps in order after install and init.
int run_command(const std::string& path, const std::vector<std::string>& settings, const std::vector<RunStep>& steps,
                bool json_output, bool summary);
// A negative hold_seconds is one event with the given bits; otherwise a press held that long.
int click_command(const std::string& path, int x, int y, std::uint32_t flags, double hold_seconds,
                  const std::vector<std::string>& settings);
// Draws a panel file after the steps, with clicks in panel pixels.
int panel_command(const std::string& path, const std::vector<std::string>& settings, const std::vector<RunStep>& steps,
                  const std::string& output);
