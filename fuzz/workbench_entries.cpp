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
#include "host/serve/workbench_request.h"

namespace {

namespace fs = std::filesystem;

struct Route {
  const char* method;
  const char* path;
};

// The API's routes; the first byte of an input picks one. Keep the order: the
// seeds (scripts/fuzz-seeds) and the kept regressions name routes by index.
constexpr Route kRoutes[] = {
    {"GET", "/api/panel"},      {"GET", "/api/variables"},  {"POST", "/api/variables"}, {"POST", "/api/sweep"},
    {"DELETE", "/api/sweep"},   {"POST", "/api/mouse"},     {"GET", "/api/hover"},      {"GET", "/api/failures"},
    {"POST", "/api/failures"},  {"GET", "/api/events"},     {"GET", "/api/changes"},    {"GET", "/api/picture.png"},
    {"GET", "/api/picture.webp"}, {"GET", "/api/gauges/"},    {"GET", "/api/modules"},    {"POST", "/api/modules"},
    {"GET", "/api/flight"},     {"POST", "/api/flight"},
};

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
      return "{\"module\": \"" + (modules / file).string() + "\", \"gauge\": \"" + gauge + "\", \"position\": [" +
             std::to_string(x) + ", " + std::to_string(y) + "], \"size\": [100, 100]}";
    };
    const fs::path panel = fs::temp_directory_path() / ("fuzz_workbench_" + std::to_string(::getpid()) + ".json");
    std::ofstream(panel) << "{\"name\": \"fuzz\", \"size\": [400, 300], \"background\": \"#202428\", \"gauges\": ["
                         << entry("vq4.spoilers.gau", "vq4.spoilers", 10, 10) << ", "
                         << entry("PEX3.AltSelector.gau", "MOLT4 AltSelector by RIGO", 120, 10) << ", "
                         << entry("OWK_QL6.egt.3.gau", "OWK_QL6.egt.3", 10, 150) << "]}";
    struct Remove {
      fs::path path;
      ~Remove() { fs::remove(path); }
    } remove{panel};
    return new Workbench(
        {panel.string(), modules.string(), (fs::path(FUZZ_SOURCE_DIR) / "panels" / "flights" / "sample.csv").string()});
  }();
  return *built;
}

std::multimap<std::string, std::string> query_of(std::string_view text) {
  std::multimap<std::string, std::string> query;
  while (!text.empty()) {
    const std::size_t amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    const std::size_t eq = pair.find('=');
    query.emplace(std::string(pair.substr(0, eq)), eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1)));
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
  }
  return query;
}

}  // namespace

// The first byte picks a route; up to the first newline, the rest is added to
// its path, up to a '?', and then a query string; after it, the body. No bytes:
// only the workbench is built.
void fuzz_workbench_request(std::span<const std::uint8_t> bytes) {
  Workbench& w = workbench();
  if (bytes.empty()) return;
  const Route& route = kRoutes[bytes[0] % std::size(kRoutes)];
  const std::string_view rest(reinterpret_cast<const char*>(bytes.data()) + 1, bytes.size() - 1);
  const std::size_t newline = rest.find('\n');
  const std::string_view line = rest.substr(0, newline);
  const std::size_t question = line.find('?');
  WorkbenchRequest request;
  request.method = route.method;
  request.path = std::string(route.path) + std::string(line.substr(0, question));
  if (question != std::string_view::npos) request.query = query_of(line.substr(question + 1));
  if (newline != std::string_view::npos) request.body = std::string(rest.substr(newline + 1));

  const WorkbenchReply reply = handle_workbench_request(w, request);
  // A reply always has a status, and a JSON one is a JSON object the page can read.
  if (reply.status < 200 || reply.status > 599 ||
      (reply.content_type == "application/json" && !Json::parse(reply.body, nullptr, false).is_object())) {
    std::fprintf(stderr, "fuzz_workbench_request: reply %d %s: %.200s\n", reply.status, reply.content_type.c_str(),
                 reply.body.c_str());
    std::abort();
  }
  // One round after every request, so that what it set (a hold, a sweep, the flight) runs.
  w.tick();
}
