// gaugehost play: a panel flown through a recorded flight, drawn into an
// animated WebP or a folder of numbered PNG frames.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "host/draw/animation_file.h"
#include "host/draw/panel_flight.h"
#include "host/run/flight_recording.h"
#include "host/run/panel.h"
#include "tools/gaugehost/command.h"
#include "tools/gaugehost/findings.h"
#include "tools/gaugehost/finite_number.h"
#include "tools/gaugehost/output_file.h"

namespace {

// Redrawn in place on standard error, only when someone watches it.
class ProgressBar {
 public:
  // Tests standard error once; when it is redirected to a file or pipe, show does nothing.
  ProgressBar() : shown_(isatty(STDERR_FILENO) != 0) {}
  void show(int done, int count) {
    if (!shown_) return;
    constexpr int kWidth = 40;
    // Integer division rounds down, so 50 of 120 frames fill 16 of the 40 marks and the bar is
    // full only at the last frame. A count of zero shows a full bar instead of dividing by zero.
    const int filled = count > 0 ? done * kWidth / count : kWidth;
    std::cerr << "\r[" << std::string(std::size_t(filled), '#') << std::string(std::size_t(kWidth - filled), '.') << "] "
              << done << "/" << count << " frames" << (done == count ? "\n" : "") << std::flush;
  }

 private:
  bool shown_;
};

// Index 7 gives frame_00007.png; the zero padding makes names sort in frame order up to index
// 99999.
std::string frame_file_name(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%05d.png", index);
  return name;
}

class PlayCommand final : public Command {
 public:
  explicit PlayCommand(CLI::App& app)
      : Command(app, "play", "fly a panel through a recorded flight and draw it as an animation") {
    command().footer(
        "One frame every 1/cadence seconds of the recording, from --from to --to (default: all of it).\n"
        "Example: gaugehost play panels/default.json panels/flights/sample.csv -o out/flight.webp");
    command().add_option("PANEL", panel_, "panel file (.json)")->required()->check(CLI::ExistingFile);
    command().add_option("RECORDING", recording_, "recorded flight (.csv)")->required()->check(CLI::ExistingFile);
    command()
        .add_option("-o,--output", output_, "animated WebP to write, or a folder ending in / for numbered PNG frames")
        ->required();
    from_option_ =
        command().add_option("--from", from_, "start at this time of the recording, in seconds")->check(FiniteNumber());
    to_option_ = command().add_option("--to", to_, "end at this time of the recording, in seconds")->check(FiniteNumber());
  }

  // A gauge whose module faults is drawn marked in the frames after; the fault
  // is reported once the animation is written.
  ExitStatus run() override;

 private:
  std::string panel_;
  std::string recording_;
  std::string output_;
  // Owned by the CLI app. Both option pointers are kept so that run can tell an explicit --from 0
  // or --to 0 from an option not given.
  CLI::Option* from_option_ = nullptr;
  CLI::Option* to_option_ = nullptr;
  double from_ = 0;
  double to_ = 0;
};

// Settles what the flight depends on before drawing: the recording, the time range, the panel, the
// frame count and the targets. fly_panel then hands each frame to the callback, which writes it
// out at once, while violations are gathered round by round and reported after the output is
// complete.
ExitStatus PlayCommand::run() {
  const FlightRecording recording = read_flight_recording(recording_);
  const double from = from_option_->count() > 0 ? from_ : recording.start();
  const double to = to_option_->count() > 0 ? to_ : recording.end();
  // The trailing slash alone chooses numbered frames, whether or not the folder exists yet.
  const bool as_frames = output_.ends_with('/');
  if (!as_frames) check_output_file(output_);
  Panel panel(read_panel_file(panel_));
  const double cadence = panel.layout().cadence;
  const int frames = flight_frame_count(from, to, cadence);  // refuses a bad cut before anything is written
  if (as_frames) {
    std::filesystem::create_directories(output_);
    // Each frame's target is tested first, so a name that cannot be written stops the command
    // before any frame is drawn.
    for (int index = 0; index < frames; ++index) check_output_file(output_ + frame_file_name(index));
  }
  Findings findings;
  panel.after_each_round([&] { findings.take_violations(panel); });
  std::unique_ptr<AnimationFile> film;
  ProgressBar progress;
  fly_panel(panel, recording, from, to, [&](const RgbaImage& frame, int index, int count) {
    if (as_frames) {
      write_png(frame, output_ + frame_file_name(index));
    } else {
      // The film is made at the first frame, when the picture size is known. 1000 / cadence is the
      // time per frame in milliseconds: 40 at a cadence of 25.
      if (!film) film = std::make_unique<AnimationFile>(output_, frame.width, frame.height, 1000.0 / cadence);
      film->add(frame);
    }
    progress.show(index + 1, count);
  });
  // With a folder as output no film was made, so there is nothing to finish.
  if (film) film->finish();
  std::cout << output_ << "\n";
  findings.add_panel(panel);
  return findings.report();
}

}  // namespace

std::unique_ptr<Command> make_play_command(CLI::App& app) { return std::make_unique<PlayCommand>(app); }
