// gaugehost: loads a gauge module into the stand-in host and shows what it does.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <iostream>

#include "host/host.h"
#include "host/module_error.h"
#include "tools/gaugehost/record_json.h"

namespace {

struct Setting {
  std::uint32_t id;
  double value;
};

Setting parse_setting(const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos) throw CLI::ValidationError("--set", "expected ID=VALUE, got '" + text + "'");
  try {
    std::size_t used = 0;
    const unsigned long id = std::stoul(text.substr(0, eq), &used, 0);
    if (used != eq || id > 0xFFFFFFFFul) throw std::invalid_argument("id");
    const std::string value_text = text.substr(eq + 1);
    const double value = std::stod(value_text, &used);
    if (used != value_text.size()) throw std::invalid_argument("value");
    return {std::uint32_t(id), value};
  } catch (const std::exception&) {
    throw CLI::ValidationError("--set", "expected ID=VALUE with a variable id and a number, got '" + text + "'");
  }
}

void apply_settings(Host& host, const std::vector<std::string>& settings) {
  for (const std::string& s : settings) {
    const Setting setting = parse_setting(s);
    host.simulation().set(setting.id, setting.value);
  }
}

std::string fixed(double v, int digits = 2) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

std::string describe_state(const ElementState& s, int index) {
  std::string line = "  element " + std::to_string(index) + " " + element_kind_name(s.element->kind);
  switch (s.element->kind) {
    case kNeedleElement:
      line += ": value " + fixed(s.value, 3) + ", angle " + fixed(s.angle) + " (target " + fixed(s.target_angle) +
              "), points at (" + std::to_string(std::lround(s.point_x)) + ", " + std::to_string(std::lround(s.point_y)) + ")";
      break;
    case kSpriteElement:
      line += ": horizontal " + fixed(s.sprite[0], 3) + ", vertical " + fixed(s.sprite[1], 3) + ", turn " + fixed(s.sprite[2], 3);
      break;
    case kStringElement: line += ": value " + fixed(s.value, 3) + ", text \"" + s.text + "\""; break;
    case kIconElement: line += ": value " + fixed(s.value, 3) + ", picture " + std::to_string(s.picture); break;
    default: return {};
  }
  if (s.failure != FailureResponse::None) line += std::string(" [failed: ") + failure_response_name(s.failure) + "]";
  return line;
}

void print_trace(const Trace& trace) {
  std::cout << "trace:\n";
  for (const TraceEntry& e : trace) {
    std::cout << "  " << trace_kind_name(e.kind) << " " << e.name;
    for (const auto& [k, v] : e.args) std::cout << " " << k << "=" << v;
    std::cout << "\n";
  }
}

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

int click_command(const std::string& path, int x, int y, std::uint32_t flags, const std::vector<std::string>& settings) {
  Host host;
  apply_settings(host, settings);
  host.load(path);
  host.install();
  host.init();
  host.update();
  host.clear_trace();
  const ClickResult result = host.click(x, y, flags);
  std::cout << "click at (" << x << ", " << y << ") with event bits " << hex_word(flags) << " on gauge \""
            << host.module().gauge_name() << "\":\n";
  if (result.help_text != 0) std::cout << "  help text " << result.help_text << " (" << hex_word(result.help_text) << ")\n";
  switch (result.action) {
    case ClickResult::Action::NotRegistered: std::cout << "  no mouse regions are registered\n"; break;
    case ClickResult::Action::Nothing: std::cout << "  no region acts on it: nothing happens\n"; break;
    case ClickResult::Action::Handler:
      std::cout << "  region " << result.region << " (cursor " << result.cursor << ") calls its handler, which returns "
                << result.handler_result << "\n";
      break;
    case ClickResult::Action::KeyEvent:
      std::cout << "  region " << result.region << " (cursor " << result.cursor << ") makes the host send key event "
                << result.event.id << " (" << hex_word(result.event.id) << ") with value " << result.event.value << "\n";
      break;
  }
  for (const TraceEntry& e : host.trace())
    if (e.kind == TraceKind::Service && e.name == "host_send_event")
      std::cout << "  the module sends key event " << e.arg("key_event") << " ("
                << hex_word(std::uint32_t(std::stoul(e.arg("key_event")))) << ") with value " << e.arg("value") << "\n";
  print_trace(host.trace());
  host.kill();
  host.unload();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"gaugehost: load a gauge module into the stand-in host and see what it does"};
  app.require_subcommand(1);

  std::string module_path;
  std::vector<std::string> settings;
  int updates = 1;
  bool json_output = false;
  bool summary = false;
  int click_x = 0, click_y = 0;
  std::uint32_t click_flags = kMouseLeftSingle;

  CLI::App* inspect = app.add_subcommand("inspect", "print the module's records as JSON");
  inspect->add_option("MODULE", module_path, "module file (.gau)")->required();

  CLI::App* run = app.add_subcommand("run", "drive the life cycle; print each element's value and angle per update, and the trace");
  run->add_option("MODULE", module_path, "module file (.gau)")->required();
  run->add_option("--set", settings, "set simulation variable ID to VALUE before loading (ID=VALUE)");
  run->add_option("--updates", updates, "number of updates")->check(CLI::Range(0, 1000000));
  run->add_flag("--json", json_output, "print JSON");
  run->add_flag("--summary", summary, "print only the last update, without the trace");

  CLI::App* click = app.add_subcommand("click", "show what a click at a point of the gauge does");
  click->add_option("MODULE", module_path, "module file (.gau)")->required();
  click->add_option("X", click_x, "x in the gauge's pixels")->required();
  click->add_option("Y", click_y, "y in the gauge's pixels")->required();
  click->add_option("--flags", click_flags, "mouse-event bits of the click (default 0x20000000, a left click)");
  click->add_option("--set", settings, "set simulation variable ID to VALUE before loading (ID=VALUE)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  try {
    if (*inspect) return inspect_command(module_path);
    if (*run) return run_command(module_path, settings, updates, json_output, summary);
    if (*click) return click_command(module_path, click_x, click_y, click_flags, settings);
  } catch (const CLI::ValidationError& e) {
    std::cerr << "gaugehost: " << e.what() << "\n";
    return 2;
  } catch (const ModuleError& e) {
    std::cerr << "gaugehost: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "gaugehost: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
