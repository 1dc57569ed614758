// gaugehost: loads a gauge module into the stand-in host and shows what it does.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <vector>

#include "host/inspect/module_error.h"
#include "host/load/native_call_guard.h"
#include "host/run/host.h"
#include "tools/gaugehost/command_list.h"
#include "tools/gaugehost/findings.h"
#include "tools/gaugehost/finite_number.h"

// Each command registers its subcommand and options on app before parsing. The one the parser
// chose then runs, and its status, or the exception it throws, becomes the process exit code.
int main(int argc, char** argv) {
  CLI::App app{"gaugehost: load a gauge module into the stand-in host and see what it does"};
  app.require_subcommand(1);
  // Options of the tool as a whole, given before or after the command.
  app.fallthrough();
  double call_limit = kDefaultCallLimitSeconds;
  app.add_option("--call-limit", call_limit,
                 "seconds a call into module code may run before the host stops it (default 2, 0: no limit); "
                 "a native module's call past it ends gaugehost with status 5")
      ->check(FiniteNumber(0.0, 3600.0));
  // The commands hold the variables their options write into, so they must live through both parse
  // and run.
  std::vector<std::unique_ptr<Command>> commands;
  for (const CommandMaker make : gaugehost_commands()) commands.push_back(make(app));

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help or the error and returns 0 for a help request; other parse failures
    // share BadArguments, whatever number CLI11 gives them.
    const int code = app.exit(e);
    return code == 0 ? exit_code(ExitStatus::Done) : exit_code(ExitStatus::BadArguments);
  }
  // Set once parsing has filled call_limit and before a command runs.
  Host::set_default_call_limit(call_limit);
  try {
    for (const auto& command : commands)
      if (command->chosen()) return exit_code(command->run());
  } catch (const CLI::ValidationError& e) {
    std::cerr << "gaugehost: " << e.what() << "\n";
    return exit_code(ExitStatus::BadArguments);
  } catch (const ModuleFault& fault) {
    return exit_code(report_fault(fault));
  } catch (const std::exception& e) {
    std::cerr << "gaugehost: " << e.what() << "\n";
    return exit_code(ExitStatus::Error);
  }
  return exit_code(ExitStatus::Done);
}
