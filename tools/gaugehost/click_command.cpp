// gaugehost click: what a click at a point of the gauge does.
#include <iostream>

#include "host/json/hex_word.h"
#include "tools/gaugehost/click_description.h"
#include "tools/gaugehost/command.h"
#include "tools/gaugehost/element_text.h"
#include "tools/gaugehost/findings.h"
#include "tools/gaugehost/finite_number.h"
#include "tools/gaugehost/settings.h"

namespace {

class ClickCommand final : public Command {
 public:
  // The options write straight into the members when the command line is parsed, so this object
  // must stay where it is until run().
  explicit ClickCommand(CLI::App& app) : Command(app, "click", "show what a click at a point of the gauge does") {
    command().add_option("MODULE", path_, "module file (.gau)")->required();
    command().add_option("X", x_, "x in the gauge's pixels")->required()->check(FiniteNumber());
    command().add_option("Y", y_, "y in the gauge's pixels")->required()->check(FiniteNumber());
    command()
        .add_option("--flags", flags_, "mouse-event bits of the click (default 0x20000000, a left click)")
        ->check(FiniteNumber());
    command()
        .add_option("--hold", hold_seconds_,
                    "press and hold SECONDS, then release; a region with bit 0x00200000 repeats while held, "
                    "first after 0.5 s, then 8 times a second")
        ->check(FiniteNumber(0.0, 3600.0));
    add_settings_option(command(), settings_, "before loading");
  }

  // Settings go in before load so the module starts with them. One update runs before the click,
  // and clearing the trace after it keeps the start-up entries out of what is printed. The exit
  // status comes from the findings gathered at the end.
  ExitStatus run() override {
    Host host;
    apply_settings(host.simulation(), settings_);
    host.load(path_);
    host.install();
    host.init();
    host.update();
    host.clear_trace();
    // The option accepts 0 to 3600, so a negative value means --hold was not given; --hold 0 still
    // takes the hold path.
    if (hold_seconds_ < 0)
      click(host);
    else
      hold(host);
    print_trace(host.trace());
    Findings findings;
    findings.end_gauge(host);
    return findings.report();
  }

 private:
  // The event bits go into a single click; hold passes on just the position and duration.
  void click(Host& host) const {
    const ClickResult result = host.click(x_, y_, flags_);
    std::cout << "click at (" << x_ << ", " << y_ << ") with event bits " << hex_word(flags_) << " on gauge \""
              << host.module().gauge_name() << "\":\n";
    for (const std::string& line : describe_click(result, host.sent_events())) std::cout << "  " << line << "\n";
  }

  void hold(Host& host) const {
    const HoldResult held = host.hold(x_, y_, hold_seconds_);
    std::cout << "press at (" << x_ << ", " << y_ << ") held " << fixed(hold_seconds_, 3) << " s on gauge \""
              << host.module().gauge_name() << "\":\n";
    // No module events are passed for the press or the repeats; they are listed once for the whole
    // hold at the end.
    for (const std::string& line : describe_click(held.press, {})) std::cout << "  " << line << "\n";
    // Read by repeat index below, so it must be given the same duration as host.hold and yield at
    // least as many times as there are repeats.
    const std::vector<double> times = mouse_repeat_times(hold_seconds_);
    std::cout << (held.repeats.empty() ? "no repeats" : std::to_string(held.repeats.size()) + " repeats") << "\n";
    for (std::size_t i = 0; i < held.repeats.size(); ++i) {
      std::cout << "repeat at " << fixed(times[i], 3) << " s:\n";
      for (const std::string& line : describe_click(held.repeats[i], {})) std::cout << "  " << line << "\n";
    }
    for (const KeyEvent& e : host.sent_events())
      std::cout << "the module sent key event " << e.id << " (" << hex_word(e.id) << ") with value " << e.value << "\n";
  }

  std::string path_;
  int x_ = 0, y_ = 0;
  std::uint32_t flags_ = kMouseLeftSingle;
  // Negative: one event with the given bits; otherwise a press held that long.
  double hold_seconds_ = -1;
  std::vector<std::string> settings_;
};

}  // namespace

// Building the command also registers its subcommand on app, so this must run before parsing.
std::unique_ptr<Command> make_click_command(CLI::App& app) { return std::make_unique<ClickCommand>(app); }
