#pragma once
// Watches a panel's module files and a modules folder, for `serve --watch`.
//
// A module file is reported changed once it has stopped changing: when no
// change to it was seen for the quiet period, or, under writes that never
// stop, once the longest wait has passed since the first of them. Whatever
// the change (a new file renamed over it as a linker writes, the same file
// rewritten in place as cp writes, the file removed or made again), it is
// judged by the file's device, inode, size and modification time when it has
// settled: a file that settles as it was reported last is not reported again,
// and one removed is reported too (loading it then says why it cannot be). A
// burst of writes is one report. The folder's list of modules
// (module_folder.h) is reported when it settles different from the list
// reported last.
//
// Changes are seen through inotify (by Boost.Asio), watching the folders of the
// files (and of the files their links lead to) so that a file renamed over
// another is seen; where inotify is missing, out of watches or instances, or a
// watched folder goes away, the watcher polls instead, every poll period,
// comparing each file's identity and the folder's list.
//
// The watcher runs on a thread of its own, and its reports are made on
// another, one at a time, in order, never after the destructor returns. A
// report may call watch_files and watch_folder, and may wait for a lock held
// by a caller of theirs; it must not destroy the watcher, and what it throws
// is dropped.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ModuleWatchOptions {
  std::chrono::milliseconds quiet{300};
  std::chrono::milliseconds longest_wait{3000};
  std::chrono::milliseconds poll_period{250};
  bool poll = false;  // poll even where inotify works
};

struct ModuleWatchReports {
  // A watched file has changed and settled; `path` as watch_files was given it.
  std::function<void(const std::string& path)> module_changed;
  // The folder's modules, when their list has changed and settled.
  std::function<void(const std::vector<std::string>& names)> modules_listed;
};

class ModuleWatch {
 public:
  explicit ModuleWatch(ModuleWatchReports reports, ModuleWatchOptions options = {});
  ~ModuleWatch();
  ModuleWatch(const ModuleWatch&) = delete;
  ModuleWatch& operator=(const ModuleWatch&) = delete;

  // The files watched from now on, instead of those before. A file kept keeps
  // what was seen of it; a new one is taken as it is now, unreported. Once the
  // call returns, every later change is seen.
  void watch_files(std::vector<std::string> paths);
  // The modules folder watched from now on ("" for none), its list as it is now taken unreported.
  void watch_folder(std::string folder);
  // Whether the watcher polls (by its options, or since inotify failed it).
  bool polling() const { return polling_.load(); }

 private:
  class Worker;
  std::atomic<bool> polling_{false};
  std::unique_ptr<Worker> worker_;
};
