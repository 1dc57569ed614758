// workbench_request_seeds DIR: writes the seeds of the workbench_request fuzz
// target into DIR, each naming its route by method and path, so that they
// follow the server's route table as it changes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_entries.h"

namespace {

// One input to be written. Its name becomes the file name in DIR, so two seeds of the same name
// would leave only the later one.
struct Seed {
  const char* name;
  const char* method;
  const char* route;
  std::string target;  // after the route's path, up to its first "{"
  std::string body;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: workbench_request_seeds DIR\n");
    return 2;
  }
  // Besides ordinary requests, the table holds ones meant to be awkward: a value that is not a
  // number, broken escapes, an escaped zero byte and paths that climb out of the folder. For
  // "records", the route is cut to "/api/gauges/" and the target completes it to
  // "/api/gauges/1/records".
  const Seed seeds[] = {
      {"panel", "GET", "/api/panel", "", ""},
      {"panels", "GET", "/api/panels", "", ""},
      {"facts", "GET", "/api/facts", "", ""},
      {"set_variable", "POST", "/api/variables", "", R"({"id": 325, "value": 8000})"},
      {"set_variable_nan", "POST", "/api/variables", "", R"({"id": 325, "value": "nan"})"},
      {"sweep", "POST", "/api/sweep", "", R"({"id": 325, "from": 0, "to": 16000, "seconds": 2})"},
      {"stop_sweep", "DELETE", "/api/sweep", "", ""},
      {"press", "POST", "/api/mouse", "", R"({"action": "press", "x": 40, "y": 40, "page": "a"})"},
      {"release", "POST", "/api/mouse", "", R"({"action": "release", "x": 40, "y": 40})"},
      {"hover", "GET", "/api/hover", "?x=150&y=30", ""},
      {"fail", "POST", "/api/failures", "", R"({"system": 2, "failed": true})"},
      {"events", "GET", "/api/events", "?since=0&gauge=1", ""},
      {"changes", "GET", "/api/changes", "?since=0&format=webp&scale=1.5", ""},
      {"records", "GET", "/api/gauges/{gauge}/records", "1/records", ""},
      {"bitmap", "GET", "/api/gauges/{gauge}/bitmaps/{id}.png", "0/bitmaps/-1.png", ""},
      {"add_module", "POST", "/api/modules", "", R"({"name": "EPR.gau"})"},
      {"seek", "POST", "/api/flight", "", R"({"action": "seek", "time": 1.5})"},
      {"page", "GET", "/{file}", "main.js", ""},
      {"page_escaped", "GET", "/{file}", "%2e%2e%2fREADME.md", ""},
      {"page_traversal", "GET", "/{file}", "../README.md", ""},
      {"page_broken_escape", "GET", "/{file}", "main.js%2", ""},
      {"page_nul", "GET", "/{file}", "main.js%00", ""},
      {"events_broken_escape", "GET", "/api/events", "?since=%zz&gauge=1", ""},
  };
  for (const Seed& seed : seeds) {
    // The lookup compares the route's full path as the table spells it, placeholders included, so
    // "/{file}" must be written just so.
    const int route = fuzz_workbench_route(seed.method, seed.route);
    // A renamed or removed route stops the run with an error; the seeds before it are already
    // written.
    if (route < 0) {
      std::fprintf(stderr, "workbench_request_seeds: no route %s %s\n", seed.method, seed.route);
      return 1;
    }
    // The layout is the one fuzz_workbench_request takes apart: route byte, target, newline, body.
    // The byte is the route's index, which the entry's modulo leaves unchanged as long as it fits
    // in one byte. The newline is written even before an empty body. DIR must exist already, since
    // opening a file does not create its folder.
    std::ofstream(std::filesystem::path(argv[1]) / seed.name, std::ios::binary)
        << char(route) << seed.target << '\n' << seed.body;
  }
  return 0;
}
