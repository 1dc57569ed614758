// gaugehost serve: the workbench, a panel live in the browser.
#include <unistd.h>

#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include "host/access/access_keys.h"
#include "host/access/host_check.h"
#include "host/access/qr_code.h"
#include "host/access/qr_drawing.h"
#include "host/serve/server_log.h"
#include "host/serve/workbench_server.h"
#include "host/workbench/workbench.h"
#include "tools/gaugehost/command.h"
#include "tools/gaugehost/feed_options.h"
#include "tools/gaugehost/finite_number.h"
#include "tools/gaugehost/stop_signal.h"

namespace {

// "WIDTHxHEIGHT" as two numbers, each whole: none for any other text.
std::optional<std::pair<int, int>> read_size(const std::string& text) {
  const char* const end = text.data() + text.size();
  int width = 0, height = 0;
  // For "800x480" the first parse stops at the 'x' with width 800, and the second starts just
  // after it and must use up the rest. from_chars skips no leading blanks, so " 800x480" gives
  // none.
  const auto [x, wrong_width] = std::from_chars(text.data(), end, width);
  // The comparison with end must come before *x is read: "800" alone leaves x at the end of the
  // text.
  if (wrong_width != std::errc() || x == end || *x != 'x') return std::nullopt;
  const auto [rest, wrong_height] = std::from_chars(x + 1, end, height);
  // "800x" leaves nothing to parse, which is an error; "800x480px" leaves rest short of end; a
  // number too large for an int is reported as out of range. Each gives none.
  if (wrong_height != std::errc() || rest != end) return std::nullopt;
  return std::pair{width, height};
}

// Serves one or more panels to a browser until it is told to stop. The constructor declares the
// options and checks their text, so that run() can convert the same text again without handling
// bad input. run() builds in order of dependence: the feed and the shared simulation, a workbench
// for each panel on top of them, then the server over the workbenches. Once the server listens, it
// prints the links and waits for the stop signal. The objects are locals of run(), destroyed in
// reverse order, so what a workbench or the server points to outlives it.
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
        "  gaugehost serve panels/flight.json panels/engine.json --flight panels/flights/sample.csv\n"
        "A display on a tablet of the network, its link's key kept across restarts:\n"
        "  gaugehost serve panels/default.json --bind 0.0.0.0 --keys ~/.config/gaugehost/keys.json");
    command()
        .add_option("PANEL", panels_,
                     "panel files (JSON); several are served side by side over one simulation, panel N under /N/")
        ->required();
    command().add_option("--modules", modules_,
                         "folder whose modules (.gau) the page may add (default: the folder of each panel's first module, "
                         "else the panel's folder)");
    command().add_option("--flight", flight_, "recorded flight (CSV) for the first panel's timeline");
    CLI::Option* const made = command().add_option(
        "--new", new_name_,
        "make the panel named so from nothing, to be laid out in the page and saved as PANEL, where no file is yet");
    command()
        .add_option("--size", new_size_, "the size of the panel --new makes, WIDTHxHEIGHT (default 800x480)")
        ->needs(made)
        ->check(CLI::Validator(
            [](std::string& text) {
              // To CLI11 an empty string from a validator means the text is accepted; other text
              // is the error message.
              return read_size(text) ? std::string() : std::string("must be WIDTHxHEIGHT, e.g. 800x480");
            },
            "WIDTHxHEIGHT"));
    command()
        .add_option("--when-lost", when_lost_,
                    "what a lost feed does to the gauges it fed: hold (their last values, the default) or fail "
                    "(the systems their failure records name, until records come again)")
        ->check(CLI::IsMember({"hold", "fail"}));
    command().add_flag("--watch", watch_,
                       "load a gauge again in its place whenever its module file changes (a rebuild), keeping the "
                       "old one running when the new file is refused");
    command()
        .add_option("--port", port_, "port to listen on (0: any free port; default 8080)")
        ->check(FiniteNumber(0, 65535));
    command().add_option("--web", web_, "folder of the page's files (default: the source tree's web/)");
    command().add_option("--keys", keys_,
                         "keys file of the roles' keys (made when missing, mode 0600), so that links survive a "
                         "restart; turns keys on even on loopback (off the loopback they are always on)");
    command()
        .add_option("--allow-host", allowed_hosts_,
                    "a name besides this machine's the pages may reach the server by, e.g. a reverse proxy's "
                    "(NAME or NAME:PORT); may be given again")
        ->check(CLI::Validator(
            [](std::string& text) {
              try {
                // Only the exception matters here and the result is dropped; run() reads the names
                // again to get their values.
                read_allowed_host(text);
              } catch (const std::invalid_argument& e) {
                return std::string(e.what());
              }
              return std::string();
            },
            "NAME[:PORT]"));
    command()
        .add_option("--log", log_,
                    "what the server says of its connections on standard error: quiet, errors (the connections "
                    "refused, broken or timed out; the default) or requests (also every request answered)")
        ->check(CLI::Validator(
            [](std::string& word) {
              return server_log_level(word) ? std::string()
                                            : word + " is no level of the log; the levels are " + server_log_levels();
            },
            "LEVEL"));
    // The feed is optional for this command, so run() tests the pointer before using it. These
    // options also hold the bind address, which the web server listens on.
    add_feed_options(command(), feed_);
  }

  ExitStatus run() override;

 private:
  void print_links(const ServerAccess& access) const;

  std::vector<std::string> panels_;
  std::string modules_;
  std::string flight_;
  std::string web_;
  // run() dereferences the level found for this word, so the default must be a word
  // server_log_level knows, just as the check demands of a given one.
  std::string log_ = "errors";
  std::string keys_;
  std::vector<std::string> allowed_hosts_;
  std::string new_name_;
  // Must stay readable by read_size: run() takes its value without a test when --size is not
  // given.
  std::string new_size_ = "800x480";
  bool watch_ = false;
  std::string when_lost_ = "hold";
  int port_ = 8080;
  FeedOptions feed_;
};

// One link per role and panel, and the first display's as a QR code for a tablet's camera.
void ServeCommand::print_links(const ServerAccess& access) const {
  // Panels count from 0 here but from 1 in links and headings. The heading is left out for a
  // single panel.
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    if (panels_.size() > 1) std::cout << "Panel " << i + 1 << ", " << panels_[i] << ":" << std::endl;
    // Without keys the View link is left out, so two links are printed for each panel instead of
    // three.
    for (const AccessRole role : {AccessRole::Workbench, AccessRole::Display, AccessRole::View})
      if (access.keys_on() || role != AccessRole::View)
        std::cout << "  " << role_name(role) << ": " << access.link(role, i + 1) << std::endl;
  }
  if (!access.keys_on()) return;
  // The code is coloured only when standard output is a terminal; in a pipe or a file it is drawn
  // without that.
  std::cout << "The display's link, for a tablet's camera:\n"
            << qr_terminal_text(make_qr_code(access.link(AccessRole::Display, 1)),
                                isatty(STDOUT_FILENO) ? QrTerminal::Coloured : QrTerminal::LightOnDark)
            << std::flush;
}

ExitStatus ServeCommand::run() {
  // A new panel has one name and one file to be saved as, so a second PANEL is refused before any
  // file is read or the feed opened.
  if (!new_name_.empty() && panels_.size() != 1)
    throw CLI::ValidationError("--new", "makes one panel: give one PANEL, the file to save it as");
  std::optional<NewPanel> made;
  if (!new_name_.empty()) {
    const auto [width, height] = read_size(new_size_).value();
    made = NewPanel{new_name_, width, height};
  }
  std::vector<PanelLayout> layouts;
  // The layouts serve only to find the default modules folder below; each workbench is given the
  // path, not the layout. A panel still to be made has no file to read, so an empty layout
  // carrying just its path stands in.
  for (const std::string& path : panels_) {
    if (made) {
      PanelLayout empty;
      empty.source = path;
      layouts.push_back(empty);
    } else {
      layouts.push_back(read_panel_file(path));
    }
  }
  // Declared before the workbenches, which keep plain pointers to the feed and the simulation, so
  // both are destroyed after them.
  const std::unique_ptr<Feed> feed = open_feed(feed_);
  SharedSimulation simulation;
  std::vector<std::unique_ptr<Workbench>> workbenches;
  std::vector<Workbench*> served;
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    // Only the first panel gets the flight. The shared simulation is passed only when there are
    // several panels; a single one gets null.
    WorkbenchOptions options{panels_[i], modules_.empty() ? default_modules_folder(panels_[i], layouts[i]) : modules_,
                             i == 0 ? flight_ : "", feed.get(), panels_.size() > 1 ? &simulation : nullptr, made, watch_,
                             when_lost_ == "fail" ? WorkbenchOptions::WhenLost::Fail : WorkbenchOptions::WhenLost::Hold};
    workbenches.push_back(std::make_unique<Workbench>(options));
    // The pointer stays valid as the vector grows, since growing moves the unique_ptrs and not the
    // workbenches they own.
    served.push_back(workbenches.back().get());
  }
  // A separate loop, so that no rounds are started until every workbench has been built; if
  // building one throws, none has been started.
  for (Workbench* workbench : served) workbench->start_rounds();
  ServerOptions options{web_.empty() ? GAUGES_WEB_FOLDER : web_, {}, *server_log_level(log_), {}};
  // Beyond this machine, every request needs a key.
  if (!keys_.empty() || !is_loopback(feed_.bind))
    options.access.keys = keys_.empty() ? std::make_shared<KeyStore>(make_access_keys()) : std::make_shared<KeyStore>(keys_);
  for (const std::string& name : allowed_hosts_) options.access.allowed_hosts.push_back(read_allowed_host(name));
  // Must be set before the server is made from these options. All the links are printed again, not
  // just those of the roles replaced.
  options.access.replaced = [this](const ServerAccess& access, const std::vector<AccessRole>& roles) {
    std::cout << "New keys for ";
    for (std::size_t i = 0; i < roles.size(); ++i) std::cout << (i > 0 ? ", " : "") << role_name(roles[i]);
    std::cout << "; the pages holding the old ones are closed." << std::endl;
    print_links(access);
  };
  WorkbenchServer server(served, options);
  server.start(feed_.bind, port_);
  // Before the address is said: whoever waits for it may stop the server at once.
  StopSignal stop;
  // The feed first: a script that waits for the address then finds the feed's port too.
  if (feed) std::cout << "The panel is fed live: " << feed_banner(*feed) << std::endl;
  // Asked for after start(), because with --port 0 the port is not known until the server listens.
  const ServerAccess& access = server.access();
  std::cout << "The workbench serves " << panels_.front() << " at " << access.link(AccessRole::Workbench, 1)
            << " (Ctrl-C stops it)" << std::endl;
  if (access.keys_on()) {
    std::cout << "Every request needs a key: open the pages from their links";
    if (!keys_.empty()) std::cout << " (the keys are kept in " << keys_ << ")";
    std::cout << "." << std::endl;
  }
  print_links(access);
  // A simulator that has sent nothing by the feed's timeout is told where to look, once.
  if (!feed || !stop.wait(feed->timeout())) {
    // Reached at once without a feed, or with one when its timeout passed and no stop came. A stop
    // within the timeout skips this block, so the second wait is not entered after it.
    if (feed && feed->status().state == FeedStatus::State::Waiting)
      std::cerr << "gaugehost: " << feed->description().when_silent << std::endl;
    stop.wait();
  }
  // Stopped explicitly while the workbenches and the feed it serves from still exist.
  server.stop();
  return ExitStatus::Done;
}

}  // namespace

std::unique_ptr<Command> make_serve_command(CLI::App& app) { return std::make_unique<ServeCommand>(app); }
