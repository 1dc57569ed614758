// gaugehost inspect: the module's records as JSON.
#include <iostream>

#include "tools/gaugehost/command_common.h"
#include "tools/gaugehost/commands.h"
#include "tools/gaugehost/record_json.h"

int inspect_command(const std::string& path) {
  Host host;
  host.load(path);
  Json out = module_json(host.module());
  // The region list is reached only through gauge_install: install, read it, withdraw.
  host.install();
  if (host.installed_regions() != nullptr)
    out["mouse_regions"] = regions_json(host.installed_regions(), host.region_count());
  host.kill();
  host.unload();
  std::cout << out.dump(2) << "\n";
  return 0;
}

