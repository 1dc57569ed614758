#pragma once
// gaugehost render and render-panel: draw gauges into PNG files.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <vector>

class RenderCommands {
 public:
  // Adds the two subcommands to the application.
  explicit RenderCommands(CLI::App& app);
  bool chosen() const;
  // Runs the chosen one; returns the process exit code and lets errors reach main.
  int run() const;

 private:
  CLI::App* render_ = nullptr;
  CLI::App* panel_ = nullptr;
  std::string input_;
  std::string output_;
  std::vector<std::string> settings_;
  std::vector<std::uint32_t> failures_;
  int updates_ = 120;
};

// Draws one gauge after the given updates. Failed systems fail after those
// updates and the gauge is updated as often again, so a frozen element keeps
// what it showed.
int render_command(const std::string& path, const std::vector<std::string>& settings, int updates,
                   const std::vector<std::uint32_t>& failures, const std::string& output);
// Draws every module of a folder side by side, in file-name order.
int render_panel_command(const std::string& folder, const std::vector<std::string>& settings, int updates,
                         const std::string& output);
