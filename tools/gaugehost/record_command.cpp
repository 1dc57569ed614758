// gaugehost record: a live feed written as a recorded flight, for play, the
// workbench's timeline, or a test.
#include <chrono>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/feed/feed_recording.h"
#include "host/inspect/replacement_file.h"
#include "tools/gaugehost/command.h"
#include "tools/gaugehost/element_text.h"
#include "tools/gaugehost/feed_options.h"
#include "tools/gaugehost/finite_number.h"
#include "tools/gaugehost/stop_signal.h"

namespace {

// Records a live feed into a flight file with two threads sharing one writer. The feed's reader
// thread calls back with each record, which passes through the writer into a replacement file,
// while the main thread waits for a stop, closes the feed and then judges the result. The wait
// ends at Ctrl-C, after the seconds given, or when the callback finds the writer full or a write
// failed. The target is replaced only by the commit near the end, which is reached when at least
// one row was written.
class RecordCommand final : public Command {
 public:
  explicit RecordCommand(CLI::App& app)
      : Command(app, "record", "record a live feed from a simulator as a flight (CSV) to replay") {
    command().footer(
        "Start it once the simulator streams. Times count from the first record. Ctrl-C ends the\n"
        "recording and keeps what came. The file is replaced only by a whole recording of at least\n"
        "one record; a write that fails (a full disk) ends it there, keeping the rows before.\n"
        "Example: 30 s of flight, then the panel flown through it\n"
        "  gaugehost record --feed flightgear:5500 --seconds 30 -o out/flight.csv\n"
        "  gaugehost play panels/default.json out/flight.csv -o out/flight.webp");
    add_feed_options(command(), feed_, true);
    command().add_option("-o,--output", output_, "recorded flight to write (.csv)")->required();
    command()
        .add_option("--seconds", seconds_, "end after this many seconds (default: at Ctrl-C)")
        ->check(FiniteNumber(0.001, 1e6));
  }

  ExitStatus run() override {
    // Made before the feed opens, so a target that cannot be written is known at once.
    ReplacementFile file(output_);

    // The reader thread writes each record as it comes, at its arrival time; a
    // write that fails (a full disk) ends the recording there, as a full one does.
    StopSignal stop;
    // Guards writer, write_failure and same_time while the reader thread runs. These, the file and
    // the stop signal are declared before the feed, so if something below throws, the feed is
    // destroyed first and its callback cannot reach a dead object.
    std::mutex mutex;
    std::optional<FeedRecordingWriter> writer;
    std::optional<std::string> write_failure;
    const Feed::Clock::time_point opened = Feed::Clock::now();
    std::uint64_t same_time = 0;
    // The recording starts once the writer exists; a record just before that is not part of it.
    std::unique_ptr<Feed> feed =
        open_feed(feed_, [&](const FeedRecord& record, Feed::Clock::time_point arrival) {
          const std::lock_guard lock(mutex);
          // After a failure nothing more is written, even if records still arrive before the main
          // thread has woken and closed the feed.
          if (!writer || write_failure) return;
          const double seconds = std::chrono::duration<double>(arrival - opened).count();
          try {
            if (writer->take(record, seconds) == FeedRecordingWriter::Take::SameTime) ++same_time;
          } catch (const FileWriteError& e) {
            // Kept as text so that the exception does not leave the callback on the reader thread;
            // the main thread reports it once the feed is closed.
            write_failure = e.what();
          }
          if (writer->full() || write_failure) stop.stop();
        });
    {
      const std::lock_guard lock(mutex);
      // The writer needs the feed's fields, so it can only be made after open_feed returns, when
      // the callback may already be running; hence the lock.
      writer.emplace(FeedProtocolSide{",", "\n", feed->fields()}, [&file](std::string_view piece) { file.write(piece); });
    }
    std::cout << feed_banner(*feed) << "\nrecording into " << output_ << " (Ctrl-C ends it)" << std::endl;

    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    stop.wait(seconds_);
    // Status and hint are copied out now, because the messages below need them after the feed is
    // gone.
    const FeedStatus status = feed->status();
    const std::string when_silent = feed->description().when_silent;
    feed.reset();  // no record comes after this
    if (write_failure) std::cerr << "gaugehost: " << *write_failure << "; the recording stopped there\n";
    // The write failure is tested first: records did come in that case, and the next message would
    // wrongly blame their values.
    if (writer->rows() == 0) {
      if (write_failure) throw FileWriteError("no record was written; " + output_ + " is as it was");
      if (status.records > 0)
        throw FeedError("none of the " + std::to_string(status.records) + " records that came in " +
                        fixed(elapsed(), 1) + " s held a value for every variable; nothing was written");
      throw FeedError("no record came from the simulator in " + fixed(elapsed(), 1) + " s; nothing was written (" +
                      when_silent + ")");
    }
    // Also reached after a write failure if rows were written before it: the shorter recording is
    // kept, but the exit status is still Error.
    file.commit();
    std::cout << output_ << ": " << writer->rows() << " records over " << fixed(writer->last_time(), 3) << " s";
    if (status.dropped > 0) std::cout << "; left out " << status.dropped << " that were no record";
    if (same_time > 0) std::cout << "; left out " << same_time << " that came in the same microsecond as the one before";
    std::cout << "\n";
    if (writer->full()) std::cout << "the recording is full: it holds all a recorded flight may (README, Limits on what the host reads)\n";
    return write_failure ? ExitStatus::Error : ExitStatus::Done;
  }

 private:
  FeedOptions feed_;
  std::string output_;
  std::optional<double> seconds_;
};

}  // namespace

std::unique_ptr<Command> make_record_command(CLI::App& app) { return std::make_unique<RecordCommand>(app); }
