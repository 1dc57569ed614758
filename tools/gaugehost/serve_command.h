#pragma once
// gaugehost serve: the workbench, a panel live in the browser.
#include <CLI/CLI.hpp>

#include <string>

class ServeCommand {
 public:
  explicit ServeCommand(CLI::App& app);
  bool chosen() const { return command_->parsed(); }
  int run() const;

 private:
  CLI::App* command_;
  std::string panel_;
  std::string modules_;
  std::string flight_;
  std::string web_;
  std::string bind_ = "127.0.0.1";
  int port_ = 8080;
};
