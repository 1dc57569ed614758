// gaugehost run: drives the life cycle and shows every element per update.
#include <iostream>

#include "tools/gaugehost/command_common.h"
#include "tools/gaugehost/commands.h"
#include "tools/gaugehost/record_json.h"

int run_command(const std::string& path, const std::vector<std::string>& settings, int updates, bool json_output,
                bool summary) {
  Host host;
  apply_settings(host, settings);
  host.load(path);
  host.install();
  host.init();
  Json json_updates = Json::array();
  if (!json_output) std::cout << path << ": gauge \"" << host.module().gauge_name() << "\"\n";
  for (int u = 1; u <= updates; ++u) {
    host.update();
    host.generate();
    host.draw();
    Json elements = Json::array();
    const bool print = !json_output && (!summary || u == updates);
    if (print) std::cout << "update " << u << ":\n";
    for (std::size_t i = 0; i < host.elements().size(); ++i) {
      const ElementState& s = host.elements()[i];
      if (json_output) {
        elements.push_back(element_state_json(s, int(i)));
      } else if (const std::string line = describe_state(s, int(i)); print && !line.empty()) {
        std::cout << line << "\n";
      }
    }
    json_updates.push_back({{"update", u}, {"elements", elements}});
  }
  host.kill();
  host.unload();
  if (json_output) {
    std::cout << Json{{"module", path}, {"updates", json_updates},
                                {"trace", trace_json(host.trace())}}
                     .dump(2)
              << "\n";
  } else if (!summary) {
    print_trace(host.trace());
  }
  for (const std::string& v : host.violations()) std::cerr << "gaugehost: violation: " << v << "\n";
  return host.violations().empty() ? 0 : 3;
}

