// gaugehost inspect: the module's records as JSON, read from the file alone.
// No code of the module runs: Windows modules (32- and 64-bit) and native ones
// are decoded by their record layout, the region list found from the code, and
// checked by the same checker the loader runs.
#include <iostream>

#include "host/inspect/module_file.h"
#include "host/load/record_check.h"
#include "tools/gaugehost/commands.h"
#include "host/serve/static_record_json.h"

int inspect_command(const std::string& path) {
  const auto file = ModuleFile::read(path);
  const StaticModule module = check_module_file(*file);
  // Names come from the file as bytes; text that is not UTF-8 is shown with replacement characters.
  std::cout << static_module_json(*file, module).dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  return 0;
}
