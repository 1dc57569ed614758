// gaugehost serve: the workbench, a panel live in the browser.
#include <chrono>
#include <iostream>
#include <thread>

#include "host/serve/workbench_server.h"
#include "tools/gaugehost/command.h"
#include "tools/gaugehost/feed_options.h"
#include "tools/gaugehost/finite_number.h"
#include "tools/gaugehost/stop_signal.h"

namespace {

class ServeCommand final : public Command {
 public:
  explicit ServeCommand(CLI::App& app)
      : Command(app, "serve", "serve the workbench: the panel live in a browser page") {
    command().footer(
        "Example: the default panel with the sample flight, at http://127.0.0.1:8080/\n"
        "  gaugehost serve panels/default.json --flight panels/flights/sample.csv\n"
        "Live from FlightGear (README, Live from FlightGear), or from X-Plane:\n"
        "  gaugehost serve panels/default.json --feed flightgear:5500\n"
        "  gaugehost serve panels/default.json --feed xplane:127.0.0.1\n"
        "Two screens over one aircraft (README, Cockpit displays), at /1/display and /2/display:\n"
        "  gaugehost serve panels/flight.json panels/engine.json --flight panels/flights/sample.csv");
    command()
        .add_option("PANEL", panels_,
                     "panel files (JSON); several are served side by side over one simulation, panel N under /N/")
        ->required();
    command().add_option("--modules", modules_,
                         "folder whose modules (.gau) the page may add (default: the folder of each panel's first module, "
                         "else the panel's folder)");
    command().add_option("--flight", flight_, "recorded flight (CSV) for the first panel's timeline");
    command()
        .add_option("--port", port_, "port to listen on (0: any free port; default 8080)")
        ->check(FiniteNumber(0, 65535));
    command().add_option("--bind", bind_, "address to listen on (default 127.0.0.1, this machine only)");
    command().add_option("--web", web_, "folder of the page's files (default: the source tree's web/)");
    add_feed_options(command(), feed_);
  }

  ExitStatus run() override;

 private:
  std::vector<std::string> panels_;
  std::string modules_;
  std::string flight_;
  std::string web_;
  std::string bind_ = "127.0.0.1";
  int port_ = 8080;
  FeedOptions feed_;
};

ExitStatus ServeCommand::run() {
  std::vector<PanelLayout> layouts;
  for (const std::string& path : panels_) layouts.push_back(read_panel_file(path));
  const std::unique_ptr<Feed> feed = open_feed(feed_, bind_);
  SharedSimulation simulation;
  std::vector<std::unique_ptr<Workbench>> workbenches;
  std::vector<Workbench*> served;
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    WorkbenchOptions options{panels_[i], modules_.empty() ? default_modules_folder(panels_[i], layouts[i]) : modules_,
                             i == 0 ? flight_ : "", feed.get(), panels_.size() > 1 ? &simulation : nullptr};
    workbenches.push_back(std::make_unique<Workbench>(options));
    served.push_back(workbenches.back().get());
  }
  WorkbenchServer server(served, web_.empty() ? GAUGES_WEB_FOLDER : web_);
  if (bind_ != "127.0.0.1" && bind_ != "localhost" && bind_ != "::1")
    std::cerr << "gaugehost: warning: serving on " << bind_
              << ": anyone who reaches this address can drive the panel and read the modules' records\n";
  const int port = server.start(bind_, port_);
  const std::string host = bind_.find(':') != std::string::npos ? "[" + bind_ + "]" : bind_;
  const std::string base = "http://" + host + ":" + std::to_string(port) + "/";
  // The feed first: a script that waits for the address then finds the feed's port too.
  if (feed) std::cout << "The panel is fed live: " << feed_banner(*feed) << std::endl;
  std::cout << "The workbench serves " << panels_.front() << " at " << base << " (Ctrl-C stops it)" << std::endl;
  if (panels_.size() > 1)
    for (std::size_t i = 0; i < panels_.size(); ++i)
      std::cout << "Panel " << i + 1 << ", " << panels_[i] << ": the workbench at " << base << i + 1
                << "/ and the display at " << base << i + 1 << "/display" << std::endl;
  catch_stop_signals();
  // A simulator that has sent nothing by the feed's timeout is told where to look, once.
  const auto started = std::chrono::steady_clock::now();
  bool said_silent = feed == nullptr;
  while (!stop_asked()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!said_silent && std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > feed->timeout()) {
      said_silent = true;
      if (feed->status().state == FeedStatus::State::Waiting)
        std::cerr << "gaugehost: " << feed->description().when_silent << std::endl;
    }
  }
  server.stop();
  return ExitStatus::Done;
}

}  // namespace

std::unique_ptr<Command> make_serve_command(CLI::App& app) { return std::make_unique<ServeCommand>(app); }
