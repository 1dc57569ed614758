#pragma once
// gaugehost play: a panel flown through a recorded flight, drawn into an
// animated WebP or a folder of numbered PNG frames.
#include <CLI/CLI.hpp>

#include <string>

class PlayCommand {
 public:
  // Adds the subcommand to the application.
  explicit PlayCommand(CLI::App& app);
  bool chosen() const { return play_->parsed(); }
  // Returns the process exit code and lets errors reach main.
  int run() const;

 private:
  CLI::App* play_ = nullptr;
  std::string panel_;
  std::string recording_;
  std::string output_;
  CLI::Option* from_option_ = nullptr;
  CLI::Option* to_option_ = nullptr;
  double from_ = 0;
  double to_ = 0;
};
