// gaugehost inspect: the module's records as JSON, read from the file alone.
// No code of the module runs: Windows modules (32- and 64-bit) and native ones
// are decoded by their record layout, the region list found from the code, and
// checked by the same checker the loader runs.
#include <iostream>

#include "host/inspect/module_file.h"
#include "host/json/module_json.h"
#include "host/load/record_check.h"
#include "tools/gaugehost/command.h"

namespace {

class InspectCommand final : public Command {
 public:
  explicit InspectCommand(CLI::App& app) : Command(app, "inspect", "print the module's records as JSON") {
    command().add_option("MODULE", path_, "module file (.gau)")->required();
  }

  ExitStatus run() override {
    const auto file = ModuleFile::read(path_);
    const StaticModule module = check_module_file(*file);
    // Names come from the file as bytes; text that is not UTF-8 is shown with replacement characters.
    std::cout << json_text(static_module_json(*file, module), 2) << "\n";
    return ExitStatus::Done;
  }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<Command> make_inspect_command(CLI::App& app) { return std::make_unique<InspectCommand>(app); }
