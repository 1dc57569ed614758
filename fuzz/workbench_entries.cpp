#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

#include "fuzz/fuzz_entries.h"
#include "host/json/json.h"
#include "host/serve/media_types.h"
#include "host/serve/request_target.h"
#include "host/serve/server_routes.h"
#include "host/serve/web_files.h"
#include "host/workbench/workbench.h"
#include "tests/panel/panel_files.h"

namespace {

namespace fs = std::filesystem;

fs::path modules_folder() {
  const char* set = std::getenv("GAUGES_FUZZ_MODULES");
  return set && *set ? fs::path(set) : fs::path(FUZZ_SOURCE_DIR) / "dist" / "linux-x86_64";
}

// A panel of three native modules, the folder to add the others from, and a
// recorded flight: built once, as a server keeps one workbench for every request.
Workbench& workbench() {
  static Workbench* const built = [] {
    const fs::path modules = modules_folder();
    for (const char* name : {"vq4.spoilers.gau", "PEX3.AltSelector.gau", "OWK_QL6.egt.3.gau"})
      if (!fs::is_regular_file(modules / name))
        throw std::runtime_error("fuzz_workbench_request: no native module " + (modules / name).string() +
                                 "; build the release preset (./run) or set GAUGES_FUZZ_MODULES to a folder of them");
    const auto entry = [&](const char* file, const char* gauge, int x, int y) {
      return gauge_entry((modules / file).string(), gauge, x, y, 100, 100);
    };
    const fs::path panel = fs::temp_directory_path() / ("fuzz_workbench_" + std::to_string(::getpid()) + ".json");
    std::ofstream(panel) << panel_json(400, 300,
                                       entry("vq4.spoilers.gau", "vq4.spoilers", 10, 10) + ", " +
                                           entry("PEX3.AltSelector.gau", "MOLT4 AltSelector by RIGO", 120, 10) + ", " +
                                           entry("OWK_QL6.egt.3.gau", "OWK_QL6.egt.3", 10, 150),
                                       {.name = "fuzz"});
    struct Remove {
      fs::path path;
      ~Remove() { fs::remove(path); }
    } remove{panel};
    return new Workbench(
        {panel.string(), modules.string(), (fs::path(FUZZ_SOURCE_DIR) / "panels" / "flights" / "sample.csv").string()});
  }();
  return *built;
}

// The route an input's first byte picks: one of the server's, in the order of its table.
const Route& route_of(std::uint8_t byte) {
  const std::span<const Route> routes = server_routes();
  return routes[byte % routes.size()];
}

}  // namespace

// The first byte picks a route (fuzz_workbench_route); up to the first
// newline, the rest is added to the route's path where its first "{" stands
// (or at its end), and the whole read as a request's target, escapes and
// query included; after it, the body. No bytes: only the workbench is built.
void fuzz_workbench_request(std::span<const std::uint8_t> bytes) {
  Workbench& w = workbench();
  if (bytes.empty()) return;
  const Route& route = route_of(bytes[0]);
  const std::string_view rest(reinterpret_cast<const char*>(bytes.data()) + 1, bytes.size() - 1);
  const std::size_t newline = rest.find('\n');
  const std::string target =
      std::string(route.path.substr(0, route.path.find('{'))) + std::string(rest.substr(0, newline));
  const std::optional<RequestTarget> read = read_request_target(target);
  if (!read) return;
  ServerRequest request{std::string(route.method), read->path, read->query, ""};
  if (newline != std::string_view::npos) request.body = std::string(rest.substr(newline + 1));

  static const WebFiles files((fs::path(FUZZ_SOURCE_DIR) / "web").string());
  Workbench* const panels[] = {&w};
  const ServerReply reply = answer_request({w, panels, &files}, request);
  // A reply always has a status, and a JSON one is a JSON object the page can read.
  if (reply.status < 200 || reply.status > 599 ||
      (reply.content_type == kJsonType && !Json::parse(reply.body, nullptr, false).is_object())) {
    std::fprintf(stderr, "fuzz_workbench_request: reply %d %s: %.200s\n", reply.status, reply.content_type.c_str(),
                 reply.body.c_str());
    std::abort();
  }
  // One round after every request, so that what it set (a hold, a sweep, the flight) runs.
  w.run_round();
}

int fuzz_workbench_route(std::string_view method, std::string_view path) {
  const std::span<const Route> routes = server_routes();
  for (std::size_t i = 0; i < routes.size(); ++i)
    if (routes[i].method == method && routes[i].path == path) return int(i);
  return -1;
}
