#include "tools/gaugehost/serve_command.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>
#include <chrono>

#include "host/serve/workbench_server.h"

namespace {

volatile std::sig_atomic_t stop_requested = 0;

extern "C" void request_stop(int) { stop_requested = 1; }

// The folder of the panel's first module, when no folder is given.
std::string first_module_folder(const std::string& panel_path) {
  const PanelLayout layout = read_panel_file(panel_path);
  if (layout.gauges.empty()) return {};
  return std::filesystem::path(layout.gauges.front().module).parent_path().string();
}

}  // namespace

ServeCommand::ServeCommand(CLI::App& app)
    : command_(app.add_subcommand("serve", "serve the workbench: the panel live in a browser page")) {
  command_->footer(
      "Example: the default panel with the sample flight, at http://127.0.0.1:8080/\n"
      "  gaugehost serve panels/default.json --flight panels/flights/sample.csv");
  command_->add_option("PANEL", panel_, "panel file (JSON)")->required();
  command_->add_option("--modules", modules_,
                       "folder whose modules (.gau) the page may add (default: the folder of the panel's first module)");
  command_->add_option("--flight", flight_, "recorded flight (CSV) for the page's timeline");
  command_->add_option("--port", port_, "port to listen on (0: any free port; default 8080)")->check(CLI::Range(0, 65535));
  command_->add_option("--bind", bind_, "address to listen on (default 127.0.0.1, this machine only)");
  command_->add_option("--web", web_, "folder of the page's files (default: the source tree's web/)");
}

int ServeCommand::run() const {
  WorkbenchOptions options{panel_, modules_.empty() ? first_module_folder(panel_) : modules_, flight_};
  Workbench workbench(options);
  WorkbenchServer server(workbench, web_.empty() ? GAUGES_WEB_FOLDER : web_);
  if (bind_ != "127.0.0.1" && bind_ != "localhost" && bind_ != "::1")
    std::cerr << "gaugehost: warning: serving on " << bind_
              << ": anyone who reaches this address can drive the panel and read the modules' records\n";
  const int port = server.start(bind_, port_);
  const std::string host = bind_.find(':') != std::string::npos ? "[" + bind_ + "]" : bind_;
  std::cout << "The workbench serves " << options.panel_path << " at http://" << host << ":" << port
            << "/ (Ctrl-C stops it)" << std::endl;
  std::signal(SIGINT, request_stop);
  std::signal(SIGTERM, request_stop);
  while (stop_requested == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.stop();
  return 0;
}
