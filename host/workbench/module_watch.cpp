/*
 * Watches a set of files and a folder's list of modules, and reports changes once they have
 * settled. Events from inotify, or a periodic poll where inotify cannot be used, only mark a file
 * or the folder as unsettled. One timer fires at the earliest due time, and settle compares the
 * present state with the one last reported before it posts a report to a second thread. Once the
 * threads run, the watched state belongs to the first of them, so the public calls post their work
 * there and wait for it.
 */
#include "host/workbench/module_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <thread>

#include "host/workbench/module_folder.h"

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What tells one state of a file from another, as stat(2) sees it through its links.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A file that stat cannot reach gives the default identity, so being absent is a state like any
// other, and going or coming back counts as a change.
FileIdentity identity_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino, info.st_size,
          std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Changes seen and not yet settled: since when, and the latest.
struct Unsettled {
  bool waiting = false;
  Clock::time_point first, last;

  // Only the first change sets first; later ones move last alone, until settle clears the whole.
  void note(Clock::time_point now) {
    if (!waiting) first = now;
    waiting = true;
    last = now;
  }
  // Each change puts the report off by quiet, but not past longest_wait from the first. With 200
  // ms and 2 s, changes at 0 and 1.9 s are due at 2 s, not 2.1 s.
  Clock::time_point due(const ModuleWatchOptions& options) const {
    return std::min(last + options.quiet, first + options.longest_wait);
  }
};

// seen moves on at each poll that finds a difference, reported only when settled, so a file
// changed and put back within the wait is noted but not reported.
struct WatchedFile {
  std::string path;
  FileIdentity reported;  // as it was last reported, or first watched
  FileIdentity seen;      // as the poll last saw it
  Unsettled unsettled;
  std::vector<std::pair<int, std::string>> names;  // inotify: a folder's watch, and the file's name in it
};

// Folders are watched rather than the files, so a file replaced by a rename is still seen under
// its name. IN_ONLYDIR makes adding a watch fail on anything but a folder.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                        IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// The kernel sends IN_UNMOUNT and IN_IGNORED unasked, so they are not among the events requested
// above.
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

std::string folder_key(const fs::path& folder) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, error);
  return (error ? folder : canonical).string();
}

}  // namespace

class ModuleWatch::Worker {
 public:
  Worker(ModuleWatchReports reports, ModuleWatchOptions options, std::atomic<bool>& polling)
      : reports_(std::move(reports)), options_(options), polling_(polling) {
    if (options_.poll) {
      start_polling();
    } else {
      const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      if (fd < 0) {
        start_polling();
      } else {
        // The stream descriptor owns fd from here and closes it.
        events_.emplace(io_, fd);
        read_events();
      }
    }
    // Started last, when the members are set up and the first read or poll is waiting; from here
    // on only tasks on this thread may touch them.
    thread_ = std::thread([this] { run(io_); });
    reporter_ = std::thread([this] { run(reports_io_); });
  }

  ~Worker() {
    // The reports first: one under way may still change what is watched.
    reports_io_.stop();
    // Waits for the report under way. If that report calls watch_files, its run_here needs io_
    // still running to return. Reports still queued are dropped.
    reporter_.join();
    io_.stop();
    thread_.join();
  }

  // A report that threw is dropped, and the watcher goes on.
  static void run(asio::io_context& io) {
    // An exception leaves run with its handler used up, so calling it again goes on with the next
    // one. The work guards keep it from returning before stop.
    for (;;) {
      try {
        io.run();
        return;
      } catch (...) {
      }
    }
  }

  // Runs the task on the watcher's thread, and waits for it. Called on other
  // threads only: the watcher's own makes no call back, its reports being
  // made on the reporter's.
  void run_here(const std::function<void()>& task) {
    // The handler refers to this frame, which get() keeps until the task is done; what the task
    // throws is thrown again to the caller.
    std::promise<void> done;
    asio::post(io_, [&] {
      try {
        task();
        done.set_value();
      } catch (...) {
        done.set_exception(std::current_exception());
      }
    });
    done.get_future().get();
  }

  void watch_files(std::vector<std::string> paths) {
    std::vector<WatchedFile> next;
    for (std::string& path : paths) {
      // Tested against next first: a file already kept has been moved out of files_, so a second
      // look there could miss it and lose its state.
      if (std::any_of(next.begin(), next.end(), [&](const WatchedFile& f) { return f.path == path; })) continue;
      const auto kept = std::find_if(files_.begin(), files_.end(), [&](const WatchedFile& f) { return f.path == path; });
      if (kept != files_.end()) {
        // Kept with its unsettled changes, so a new list of files drops no report that was still
        // waiting.
        next.push_back(std::move(*kept));
      } else {
        const FileIdentity now = identity_of(path);
        next.push_back({std::move(path), now, now, {}, {}});
      }
    }
    files_ = std::move(next);
    update_watches();
    arm_settling();
  }

  void watch_folder(std::string folder) {
    folder_ = std::move(folder);
    // The list as it stands is the starting point and is not itself reported.
    folder_reported_ = folder_seen_ = module_file_names(folder_);
    folder_unsettled_ = {};
    update_watches();
    arm_settling();
  }

 private:
  // inotify.
  void read_events() {
    events_->async_read_some(asio::buffer(buffer_), [this](const boost::system::error_code& error, std::size_t size) {
      // Closing the descriptor in start_polling ends the read this way, and the poll is already
      // under way then.
      if (error == asio::error::operation_aborted) return;
      if (error) return start_polling();
      take_events(size);
      // take_events may have gone over to the poll and dropped the descriptor.
      if (events_) read_events();
    });
  }

  void take_events(std::size_t size) {
    const Clock::time_point now = Clock::now();
    // One read can carry several events, each a 16-byte header and len bytes of zero-padded name:
    // with len 16 the next starts 32 bytes on.
    for (std::size_t at = 0; at + sizeof(inotify_event) <= size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer_ + at);
      at += sizeof(inotify_event) + event->len;
      // Events were lost and this one names no folder, so it is handled before the test of the
      // watch below. Everything is noted, and settle drops what did not change.
      if ((event->mask & IN_Q_OVERFLOW) != 0) {
        note_everything(now);
        continue;
      }
      // Removing a watch queues an IN_IGNORED for it, which would otherwise be taken for a folder
      // gone and start the poll.
      const bool ours = std::any_of(folders_.begin(), folders_.end(), [&](const auto& f) { return f.second == event->wd; });
      if (!ours) continue;  // a watch already removed
      if ((event->mask & kFolderGone) != 0) {
        // A folder gone (or moved) takes its watch with it: the poll finds the files wherever they are.
        note_everything(now);
        start_polling();
        // The descriptor is closed, so the rest of the buffer is left; the first poll arms the
        // timer for what was noted.
        return;
      }
      const std::string name = event->len > 0 ? std::string(event->name) : std::string();
      for (WatchedFile& file : files_)
        for (const auto& [watch, file_name] : file.names)
          if (watch == event->wd && file_name == name) file.unsettled.note(now);
      // Any event in the folder counts, even for a file that is no module; settle compares the
      // lists and drops it if they are equal.
      if (!folder_.empty() && event->wd == folder_watch_) folder_unsettled_.note(now);
    }
    arm_settling();
  }

  // The folders of the files, of the files their links lead to, and the modules folder.
  void update_watches() {
    if (!events_) return;
    std::map<std::string, int> needed;
    const auto watch_of = [&](const fs::path& folder) -> std::optional<int> {
      const std::string key = folder_key(folder);
      if (const auto it = needed.find(key); it != needed.end()) return it->second;
      // A watch from the last round is used again, so a folder that stays needed is watched
      // without a gap.
      const auto known = folders_.find(key);
      const int watch = known != folders_.end() ? known->second
                                                : inotify_add_watch(events_->native_handle(), key.c_str(), kFolderEvents);
      if (watch < 0) return std::nullopt;  // out of watches, or a folder missing: the poll copes
      needed.emplace(key, watch);
      return watch;
    };
    for (WatchedFile& file : files_) {
      file.names.clear();
      const fs::path path = fs::absolute(file.path);
      std::error_code error;
      const fs::path target = fs::canonical(path, error);
      // A link is watched in its own folder and in its target's, so a change at either end is
      // seen. For a plain file both places are usually one, and its name is entered twice without
      // harm.
      for (const fs::path& place : {path, error ? path : target}) {
        const std::optional<int> watch = watch_of(place.parent_path());
        // One folder that cannot be watched moves everything to the poll; closing the descriptor
        // also ends the watches added so far.
        if (!watch) return start_polling();
        file.names.emplace_back(*watch, place.filename().string());
      }
    }
    folder_watch_ = -1;
    if (!folder_.empty()) {
      const std::optional<int> watch = watch_of(folder_);
      if (!watch) return start_polling();
      folder_watch_ = *watch;
    }
    // One folder may be known by two names, under one watch.
    for (const auto& [key, watch] : folders_)
      if (std::none_of(needed.begin(), needed.end(), [w = watch](const auto& n) { return n.second == w; }))
        inotify_rm_watch(events_->native_handle(), watch);
    // Replaced last, since watch_of and the removal above both read the old map.
    folders_ = std::move(needed);
  }

  // The poll.
  void start_polling() {
    if (events_) {
      boost::system::error_code ignored;
      events_->close(ignored);
      events_.reset();
    }
    folders_.clear();
    // Polling may be asked for repeatedly, but only the first call starts the timer; a second
    // would run two polls side by side.
    if (polling_.exchange(true)) return;
    // Brought up to date so that the first poll notes only what changes from now on; changes noted
    // earlier stay in unsettled.
    for (WatchedFile& file : files_) file.seen = identity_of(file.path);
    folder_seen_ = module_file_names(folder_);
    poll_later();
  }

  void poll_later() {
    poll_timer_.expires_after(options_.poll_period);
    poll_timer_.async_wait([this](const boost::system::error_code& error) {
      if (error) return;
      poll();
      // Set after the poll, so the period counts from its end however long it took.
      poll_later();
    });
  }

  void poll() {
    const Clock::time_point now = Clock::now();
    for (WatchedFile& file : files_) {
      const FileIdentity identity = identity_of(file.path);
      if (identity == file.seen) continue;
      file.seen = identity;
      file.unsettled.note(now);
    }
    if (!folder_.empty()) {
      std::vector<std::string> names = module_file_names(folder_);
      if (names != folder_seen_) {
        folder_seen_ = std::move(names);
        folder_unsettled_.note(now);
      }
    }
    arm_settling();
  }

  // Settling.
  void note_everything(Clock::time_point now) {
    for (WatchedFile& file : files_) file.unsettled.note(now);
    if (!folder_.empty()) folder_unsettled_.note(now);
  }

  void arm_settling() {
    std::optional<Clock::time_point> due;
    const auto earliest = [&](const Unsettled& u) {
      if (u.waiting && (!due || u.due(options_) < *due)) due = u.due(options_);
    };
    for (const WatchedFile& file : files_) earliest(file.unsettled);
    earliest(folder_unsettled_);
    if (!due) {
      settle_timer_.cancel();
      return;
    }
    // Setting a new time cancels the wait before it, whose handler then gets an error and does
    // nothing, so this can be called after each change.
    settle_timer_.expires_at(*due);
    settle_timer_.async_wait([this](const boost::system::error_code& error) {
      if (!error) settle();
    });
  }

  void settle() {
    const Clock::time_point now = Clock::now();
    std::vector<std::string> changed;
    for (WatchedFile& file : files_) {
      // Checked again, because the one timer serves all: other files may be due later, and a wait
      // that had already ended when the timer was set anew still calls settle.
      if (!file.unsettled.waiting || file.unsettled.due(options_) > now) continue;
      file.unsettled = {};
      const FileIdentity identity = identity_of(file.path);
      // A missing file has an identity too, so a deletion is reported just as new content is.
      if (identity == file.reported) continue;
      file.reported = identity;
      changed.push_back(file.path);
    }
    std::optional<std::vector<std::string>> listed;
    if (folder_unsettled_.waiting && folder_unsettled_.due(options_) <= now) {
      folder_unsettled_ = {};
      std::vector<std::string> names = module_file_names(folder_);
      if (names != folder_reported_) listed = folder_reported_ = std::move(names);
    }
    // Sets the timer again for whatever was not yet due.
    arm_settling();
    // Reported on a thread of their own, so that a report waiting for whoever
    // changes what is watched meanwhile never holds that change up.
    for (std::string& path : changed)
      if (reports_.module_changed)
        asio::post(reports_io_, [this, path = std::move(path)] { reports_.module_changed(path); });
    // The single reporter thread runs reports in the order posted, so files found changed are told
    // before the new list.
    if (listed && reports_.modules_listed)
      asio::post(reports_io_, [this, names = std::move(*listed)] { reports_.modules_listed(names); });
  }

  ModuleWatchReports reports_;
  ModuleWatchOptions options_;
  std::atomic<bool>& polling_;

  asio::io_context io_;
  // Without it run would return whenever nothing was waiting, and a later run_here would wait for
  // ever.
  asio::executor_work_guard<asio::io_context::executor_type> work_ = asio::make_work_guard(io_);
  asio::steady_timer settle_timer_{io_};
  asio::steady_timer poll_timer_{io_};
  std::optional<asio::posix::stream_descriptor> events_;
  // Aligned because the events are read in place.
  alignas(inotify_event) char buffer_[64 * 1024];
  std::map<std::string, int> folders_;  // inotify: each watched folder's watch

  std::vector<WatchedFile> files_;
  std::string folder_;
  // -1 is no valid watch, so it matches no event of a watched folder.
  int folder_watch_ = -1;
  std::vector<std::string> folder_reported_;
  std::vector<std::string> folder_seen_;
  Unsettled folder_unsettled_;

  asio::io_context reports_io_;
  asio::executor_work_guard<asio::io_context::executor_type> reports_work_ = asio::make_work_guard(reports_io_);

  std::thread thread_;
  std::thread reporter_;
};

// The worker keeps a reference to polling_, which must therefore outlive it.
ModuleWatch::ModuleWatch(ModuleWatchReports reports, ModuleWatchOptions options)
    : worker_(std::make_unique<Worker>(std::move(reports), options, polling_)) {}

// Defined here, where Worker is complete, as unique_ptr needs in order to delete it.
ModuleWatch::~ModuleWatch() = default;

// Returns once the new set is in force. A report may call it, since reports run on the other
// thread.
void ModuleWatch::watch_files(std::vector<std::string> paths) {
  worker_->run_here([&] { worker_->watch_files(std::move(paths)); });
}

void ModuleWatch::watch_folder(std::string folder) {
  worker_->run_here([&] { worker_->watch_folder(std::move(folder)); });
}
