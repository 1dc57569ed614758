#pragma once
// A gaugehost command, one to a file (<name>_command.cpp), each made the same
// way: its maker, make_<name>_command, adds the command's subcommand and options
// to the application, and run() does the work once the command line chose it.
// The build lists the commands (CMakeLists.txt) and generates the list of makers
// main reads.
#include <CLI/CLI.hpp>

#include <memory>

#include "host/load/exit_status.h"

class Command {
 public:
  virtual ~Command() = default;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  bool chosen() const { return command_->parsed(); }
  // Lets a ModuleError (a ModuleFault included), a CLI::ValidationError or any
  // other std::exception reach main, which reports it and ends with its status.
  virtual ExitStatus run() = 0;

 protected:
  Command(CLI::App& app, const char* name, const char* description)
      : command_(app.add_subcommand(name, description)) {}
  CLI::App& command() const { return *command_; }

 private:
  CLI::App* command_;
};

using CommandMaker = std::unique_ptr<Command> (*)(CLI::App& app);
