// gaugehost record: a live feed written as a recorded flight, for play, the
// workbench's timeline, or a test.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "host/feed/feed_recording.h"
#include "tools/gaugehost/command.h"
#include "tools/gaugehost/element_text.h"
#include "tools/gaugehost/feed_options.h"
#include "tools/gaugehost/output_file.h"
#include "tools/gaugehost/stop_signal.h"

namespace {

class RecordCommand final : public Command {
 public:
  explicit RecordCommand(CLI::App& app)
      : Command(app, "record", "record a live feed from FlightGear as a flight (CSV) to replay") {
    command().footer(
        "Start it once FlightGear streams. Times count from the first record. Ctrl-C ends the\n"
        "recording and keeps what came.\n"
        "Example: 30 s of flight, then the panel flown through it\n"
        "  gaugehost record --feed flightgear:5500 --seconds 30 -o out/flight.csv\n"
        "  gaugehost play panels/default.json out/flight.csv -o out/flight.webp");
    add_feed_options(command(), feed_, true);
    command().add_option("--bind", bind_, "address the feed listens on (default 127.0.0.1, this machine only)");
    command().add_option("-o,--output", output_, "recorded flight to write (.csv)")->required();
    command()
        .add_option("--seconds", seconds_, "end after this many seconds (default: at Ctrl-C)")
        ->check(CLI::Range(0.001, 1e6));
  }

  ExitStatus run() override {
    check_output_file(output_);
    std::ofstream out(output_, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(output_ + ": cannot be written");

    // The reader thread writes each record as it comes, at its arrival time.
    std::mutex mutex;
    std::optional<FeedRecordingWriter> writer;
    const SimulatorFeed::Clock::time_point opened = SimulatorFeed::Clock::now();
    std::uint64_t same_time = 0;
    // The recording starts once the writer exists; a record just before that is not part of it.
    std::unique_ptr<SimulatorFeed> feed =
        open_feed(feed_, bind_, [&](const FeedRecord& record, SimulatorFeed::Clock::time_point arrival) {
          const std::lock_guard lock(mutex);
          if (!writer) return;
          const double seconds = std::chrono::duration<double>(arrival - opened).count();
          if (writer->take(record, seconds) == FeedRecordingWriter::Take::SameTime) ++same_time;
        });
    {
      const std::lock_guard lock(mutex);
      writer.emplace(feed->protocol().output, out);
    }
    std::cout << feed_banner(*feed, bind_) << "\nrecording into " << output_ << " (Ctrl-C ends it)" << std::endl;

    catch_stop_signals();
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    while (!stop_asked() && !(seconds_ && elapsed() >= *seconds_)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const std::lock_guard lock(mutex);
      if (writer->full()) break;
    }
    const FeedStatus status = feed->status();
    feed.reset();  // no record comes after this
    out.close();
    if (!out) throw std::runtime_error(output_ + ": could not be written in full");
    if (writer->rows() == 0) {
      std::filesystem::remove(output_);
      throw FeedError("no record came from the simulator in " + fixed(elapsed(), 1) + " s; nothing was written");
    }
    std::cout << output_ << ": " << writer->rows() << " records over " << fixed(writer->last_time(), 3) << " s";
    if (status.dropped > 0) std::cout << "; left out " << status.dropped << " that were no record";
    if (same_time > 0) std::cout << "; left out " << same_time << " that came in the same microsecond as the one before";
    std::cout << "\n";
    if (writer->full()) std::cout << "the recording is full: it holds all a recorded flight may (README, Limits)\n";
    return ExitStatus::Done;
  }

 private:
  FeedOptions feed_;
  std::string bind_ = "127.0.0.1";
  std::string output_;
  std::optional<double> seconds_;
};

}  // namespace

std::unique_ptr<Command> make_record_command(CLI::App& app) { return std::make_unique<RecordCommand>(app); }
