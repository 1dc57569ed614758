// The module watcher, through inotify and through its poll: a module file is
// reported once it has stopped changing, however it was written, and the
// modules folder's list as files come and go.
#include "host/workbench/module_watch.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "tests/support/module_file_writes.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kQuiet = 200ms;
// Long enough for any report due to have come, on a loaded machine too.
constexpr auto kReportWait = 5s;

struct Mode {
  const char* name;
  bool poll;
};

void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ModuleWatchTest : public testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    fs::create_directories(folder_);
    write_file(module_, "first build");
  }
  void TearDown() override {
    watch_.reset();
    fs::remove_all(folder_);
  }

  void start(ModuleWatchOptions options = {}) {
    options.quiet = kQuiet;
    options.poll_period = 50ms;
    options.poll = GetParam().poll;
    watch_ = std::make_unique<ModuleWatch>(
        ModuleWatchReports{[this](const std::string& path) {
                             const std::lock_guard lock(mutex_);
                             changed_.emplace_back(path, Clock::now());
                             seen_.notify_all();
                           },
                           [this](const std::vector<std::string>& names) {
                             const std::lock_guard lock(mutex_);
                             listed_.push_back(names);
                             seen_.notify_all();
                           }},
        options);
    EXPECT_EQ(watch_->polling(), GetParam().poll);
  }

  // Waits for that many reports in all; true when they came.
  bool changes(std::size_t count) {
    std::unique_lock lock(mutex_);
    return seen_.wait_for(lock, kReportWait, [&] { return changed_.size() >= count; });
  }
  bool lists(std::size_t count) {
    std::unique_lock lock(mutex_);
    return seen_.wait_for(lock, kReportWait, [&] { return listed_.size() >= count; });
  }
  // The reports so far, once any further one would have come.
  std::size_t changes_after_a_while() {
    std::this_thread::sleep_for(3 * kQuiet);
    const std::lock_guard lock(mutex_);
    return changed_.size();
  }

  fs::path folder_ = scratch_folder() / (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                         "_" + GetParam().name);
  fs::path module_ = folder_ / "EPR.gau";
  std::unique_ptr<ModuleWatch> watch_;
  std::mutex mutex_;
  std::condition_variable seen_;
  std::vector<std::pair<std::string, Clock::time_point>> changed_;
  std::vector<std::vector<std::string>> listed_;
};

TEST_P(ModuleWatchTest, ReportsAFileRenamedOverIt) {
  start();
  watch_->watch_files({module_.string()});
  rename_over(module_, "second build");
  ASSERT_TRUE(changes(1));
  EXPECT_EQ(changed_[0].first, module_.string());
  EXPECT_EQ(changes_after_a_while(), 1u);
}

TEST_P(ModuleWatchTest, ReportsTheSameFileRewrittenInPlace) {
  start();
  watch_->watch_files({module_.string()});
  const ino_t inode = inode_of(module_);
  write_in_place(module_, "second build, longer");
  EXPECT_EQ(inode_of(module_), inode);
  ASSERT_TRUE(changes(1));
  EXPECT_EQ(changed_[0].first, module_.string());
  EXPECT_EQ(changes_after_a_while(), 1u);
}

TEST_P(ModuleWatchTest, ABurstOfWritesIsOneReportAfterTheLast) {
  start();
  watch_->watch_files({module_.string()});
  Clock::time_point last;
  for (int i = 0; i < 20; ++i) {
    write_in_place(module_, "build " + std::string(std::size_t(i + 1), 'x'));
    last = Clock::now();
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(changes(1));
  EXPECT_GE(changed_[0].second, last) << "reported once the writes stopped";
  EXPECT_EQ(changes_after_a_while(), 1u);
}

TEST_P(ModuleWatchTest, WritesThatNeverStopAreReportedWithinTheLongestWait) {
  ModuleWatchOptions options;
  options.longest_wait = 600ms;
  start(options);
  watch_->watch_files({module_.string()});
  const Clock::time_point begun = Clock::now();
  bool reported = false;
  for (int i = 0; i < 200 && !reported; ++i) {
    write_in_place(module_, "build " + std::to_string(i));
    std::this_thread::sleep_for(20ms);
    const std::lock_guard lock(mutex_);
    reported = !changed_.empty();
  }
  ASSERT_TRUE(reported) << "no report while the writes went on";
  EXPECT_LT(changed_[0].second - begun, 3s);
}

TEST_P(ModuleWatchTest, AFileRemovedAndMadeAgainIsReportedAsItSettles) {
  start();
  watch_->watch_files({module_.string()});
  fs::remove(module_);
  std::this_thread::sleep_for(20ms);
  write_file(module_, "made again");
  ASSERT_TRUE(changes(1));
  EXPECT_EQ(changes_after_a_while(), 1u) << "removed and made again at once: one change";
  fs::remove(module_);
  ASSERT_TRUE(changes(2)) << "removed for good is a change too";
  write_file(module_, "back");
  ASSERT_TRUE(changes(3));
  EXPECT_EQ(changed_[2].first, module_.string());
}

TEST_P(ModuleWatchTest, ReportsNothingForAFileThatSettlesAsItWas) {
  start();
  watch_->watch_files({module_.string()});
  fs::permissions(module_, fs::perms::owner_read, fs::perm_options::replace);
  fs::permissions(module_, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  EXPECT_EQ(changes_after_a_while(), 0u);
}

TEST_P(ModuleWatchTest, WatchesOnlyTheFilesItIsGiven) {
  const fs::path other = folder_ / "other.gau";
  write_file(other, "other");
  start();
  watch_->watch_files({module_.string()});
  watch_->watch_files({other.string()});
  write_in_place(module_, "not watched any more");
  EXPECT_EQ(changes_after_a_while(), 0u);
  write_in_place(other, "watched");
  ASSERT_TRUE(changes(1));
  EXPECT_EQ(changed_[0].first, other.string());
}

TEST_P(ModuleWatchTest, FollowsALinkToAFileElsewhere) {
  const fs::path elsewhere = folder_ / "build";
  fs::create_directories(elsewhere);
  write_file(elsewhere / "EPR.gau", "built");
  const fs::path link = folder_ / "linked.gau";
  fs::create_symlink(elsewhere / "EPR.gau", link);
  start();
  watch_->watch_files({link.string()});
  rename_over(elsewhere / "EPR.gau", "built again");
  ASSERT_TRUE(changes(1));
  EXPECT_EQ(changed_[0].first, link.string());
}

TEST_P(ModuleWatchTest, TheFoldersListFollowsFilesAsTheyComeAndGo) {
  start();
  watch_->watch_folder(folder_.string());
  write_file(folder_ / "ADI.gau", "adi");
  ASSERT_TRUE(lists(1));
  EXPECT_EQ(listed_[0], (std::vector<std::string>{"ADI.gau", "EPR.gau"}));
  fs::remove(module_);
  ASSERT_TRUE(lists(2));
  EXPECT_EQ(listed_[1], std::vector<std::string>{"ADI.gau"});
  write_file(folder_ / "notes.txt", "not a module");
  fs::create_directories(folder_ / "folder.gau");
  write_file(folder_ / "egt.gau.tmp", "half written");
  std::this_thread::sleep_for(3 * kQuiet);
  EXPECT_EQ(listed_.size(), 2u) << "nothing but module files counts";
  fs::rename(folder_ / "egt.gau.tmp", folder_ / "egt.gau");
  ASSERT_TRUE(lists(3));
  EXPECT_EQ(listed_[2], (std::vector<std::string>{"ADI.gau", "egt.gau"}));
}

// A report may wait for a lock held by whoever changes what is watched
// meanwhile, as the workbench's reports wait for the panel that a rebuild holds
// while it watches the rebuilt panel's modules: the change is made, and the
// report comes once the lock is let go.
TEST_P(ModuleWatchTest, WhatIsWatchedChangesWhileAReportWaitsForItsLock) {
  std::mutex panel;
  std::promise<void> reporting;
  int reports = 0;
  ModuleWatchOptions options;
  options.quiet = kQuiet;
  options.poll_period = 50ms;
  options.poll = GetParam().poll;
  ModuleWatch watch({[&](const std::string&) {
                       if (reports++ == 0) reporting.set_value();
                       const std::lock_guard lock(panel);
                     },
                     {}},
                    options);
  watch.watch_files({module_.string()});
  std::unique_lock held(panel);
  write_in_place(module_, "second build");
  ASSERT_EQ(reporting.get_future().wait_for(kReportWait), std::future_status::ready);
  std::future<void> watched = std::async(std::launch::async, [&] { watch.watch_files({module_.string()}); });
  const bool returned = watched.wait_for(kReportWait) == std::future_status::ready;
  held.unlock();
  EXPECT_TRUE(returned) << "the watch was changed only once the report had its lock";
}

std::string mode_name(const testing::TestParamInfo<Mode>& mode) { return mode.param.name; }

INSTANTIATE_TEST_SUITE_P(Modes, ModuleWatchTest, testing::Values(Mode{"inotify", false}, Mode{"poll", true}), mode_name);

// A watched folder that goes away takes inotify's watch with it: the watcher
// polls from then on, and finds the module when it comes back.
TEST(ModuleWatchFallback, PollsOnceAWatchedFolderIsGone) {
  const fs::path folder = scratch_folder() / "gone";
  fs::create_directories(folder);
  write_file(folder / "EPR.gau", "first");
  std::mutex mutex;
  std::condition_variable seen;
  int changes = 0;
  ModuleWatchOptions options;
  options.quiet = kQuiet;
  options.poll_period = 50ms;
  ModuleWatch watch({[&](const std::string&) {
                       const std::lock_guard lock(mutex);
                       ++changes;
                       seen.notify_all();
                     },
                     {}},
                    options);
  watch.watch_files({(folder / "EPR.gau").string()});
  ASSERT_FALSE(watch.polling());
  fs::remove_all(folder);
  std::unique_lock lock(mutex);
  ASSERT_TRUE(seen.wait_for(lock, kReportWait, [&] { return changes == 1; })) << "the removal";
  EXPECT_TRUE(watch.polling());
  lock.unlock();
  fs::create_directories(folder);
  write_file(folder / "EPR.gau", "back");
  lock.lock();
  EXPECT_TRUE(seen.wait_for(lock, kReportWait, [&] { return changes == 2; })) << "the file come back";
}

// A folder inotify cannot watch (missing, as one past the watch limit would be refused) is polled.
TEST(ModuleWatchFallback, PollsWhereAFolderCannotBeWatched) {
  const fs::path folder = scratch_folder() / "not_yet";
  std::mutex mutex;
  std::condition_variable seen;
  std::vector<std::string> changed;
  ModuleWatchOptions options;
  options.quiet = kQuiet;
  options.poll_period = 50ms;
  ModuleWatch watch({[&](const std::string& path) {
                       const std::lock_guard lock(mutex);
                       changed.push_back(path);
                       seen.notify_all();
                     },
                     {}},
                    options);
  watch.watch_files({(folder / "EPR.gau").string()});
  EXPECT_TRUE(watch.polling());
  fs::create_directories(folder);
  write_file(folder / "EPR.gau", "built");
  std::unique_lock lock(mutex);
  ASSERT_TRUE(seen.wait_for(lock, kReportWait, [&] { return !changed.empty(); }));
  EXPECT_EQ(changed[0], (folder / "EPR.gau").string());
}

}  // namespace
