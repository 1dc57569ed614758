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
int click_command(const std::string& path, int x, int y, std::uint32_t flags, const std::vector<std::string>& settings);
