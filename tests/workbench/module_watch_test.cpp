// The module watcher, through inotify and through its poll: a module file is
// reported once it has stopped changing, however it was written, and the
// modules folder's list as files come and go.
#include "host/workbench/module_watch.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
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

// A watch that settles soon and polls often, through inotify or through its poll.
ModuleWatchOptions watch_options(bool poll) {
  ModuleWatchOptions options;
  options.quiet = kQuiet;
  options.poll_period = 50ms;
  options.poll = poll;
  return options;
}

// What a watch reports, as it comes: each file changed, with when, and each list of the folder.
struct Reports {
  ModuleWatchReports to_here() {
    return {[this](const std::string& path) {
              const std::lock_guard lock(mutex);
              changed.emplace_back(path, Clock::now());
              seen.notify_all();
            },
            [this](const std::vector<std::string>& names) {
              const std::lock_guard lock(mutex);
              listed.push_back(names);
              seen.notify_all();
            }};
  }
  // Waits, for up to kReportWait, until what has come satisfies `holds`; whether it did.
  bool until(const std::function<bool()>& holds) {
    std::unique_lock lock(mutex);
    return seen.wait_for(lock, kReportWait, holds);
  }

  std::mutex mutex;
  std::condition_variable seen;
  std::vector<std::pair<std::string, Clock::time_point>> changed;
  std::vector<std::vector<std::string>> listed;
};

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

  ModuleWatchOptions options() const { return watch_options(GetParam().poll); }
  void start(const ModuleWatchOptions& options) {
    watch_ = std::make_unique<ModuleWatch>(reports_.to_here(), options);
    EXPECT_EQ(watch_->polling(), GetParam().poll);
  }
  void start() { start(options()); }

  // Waits for that many reports in all; true when they came.
  bool changes(std::size_t count) {
    return reports_.until([&] { return reports_.changed.size() >= count; });
  }
  bool lists(std::size_t count) {
    return reports_.until([&] { return reports_.listed.size() >= count; });
  }
  // The reports so far, once any further one would have come.
  std::size_t changes_after_a_while() {
    std::this_thread::sleep_for(3 * kQuiet);
    const std::lock_guard lock(reports_.mutex);
    return reports_.changed.size();
  }

  fs::path folder_ = scratch_folder() / (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                         "_" + GetParam().name);
  fs::path module_ = folder_ / "EPR.gau";
  Reports reports_;
  std::unique_ptr<ModuleWatch> watch_;
};

TEST_P(ModuleWatchTest, ReportsAFileRenamedOverIt) {
  start();
  watch_->watch_files({module_.string()});
  rename_over(module_, "second build");
  ASSERT_TRUE(changes(1));
  EXPECT_EQ(reports_.changed[0].first, module_.string());
  EXPECT_EQ(changes_after_a_while(), 1u);
}

TEST_P(ModuleWatchTest, ReportsTheSameFileRewrittenInPlace) {
  start();
  watch_->watch_files({module_.string()});
  const ino_t inode = inode_of(module_);
  write_in_place(module_, "second build, longer");
  EXPECT_EQ(inode_of(module_), inode);
  ASSERT_TRUE(changes(1));
  EXPECT_EQ(reports_.changed[0].first, module_.string());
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
  EXPECT_GE(reports_.changed[0].second, last) << "reported once the writes stopped";
  EXPECT_EQ(changes_after_a_while(), 1u);
}

TEST_P(ModuleWatchTest, WritesThatNeverStopAreReportedWithinTheLongestWait) {
  ModuleWatchOptions settling = options();
  settling.longest_wait = 600ms;
  start(settling);
  watch_->watch_files({module_.string()});
  const Clock::time_point begun = Clock::now();
  bool reported = false;
  for (int i = 0; i < 200 && !reported; ++i) {
    write_in_place(module_, "build " + std::to_string(i));
    std::this_thread::sleep_for(20ms);
    const std::lock_guard lock(reports_.mutex);
    reported = !reports_.changed.empty();
  }
  ASSERT_TRUE(reported) << "no report while the writes went on";
  EXPECT_LT(reports_.changed[0].second - begun, 3s);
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
  EXPECT_EQ(reports_.changed[2].first, module_.string());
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
  EXPECT_EQ(reports_.changed[0].first, other.string());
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
  EXPECT_EQ(reports_.changed[0].first, link.string());
}

TEST_P(ModuleWatchTest, TheFoldersListFollowsFilesAsTheyComeAndGo) {
  start();
  watch_->watch_folder(folder_.string());
  write_file(folder_ / "ADI.gau", "adi");
  ASSERT_TRUE(lists(1));
  EXPECT_EQ(reports_.listed[0], (std::vector<std::string>{"ADI.gau", "EPR.gau"}));
  fs::remove(module_);
  ASSERT_TRUE(lists(2));
  EXPECT_EQ(reports_.listed[1], std::vector<std::string>{"ADI.gau"});
  write_file(folder_ / "notes.txt", "not a module");
  fs::create_directories(folder_ / "folder.gau");
  write_file(folder_ / "egt.gau.tmp", "half written");
  std::this_thread::sleep_for(3 * kQuiet);
  EXPECT_EQ(reports_.listed.size(), 2u) << "nothing but module files counts";
  fs::rename(folder_ / "egt.gau.tmp", folder_ / "egt.gau");
  ASSERT_TRUE(lists(3));
  EXPECT_EQ(reports_.listed[2], (std::vector<std::string>{"ADI.gau", "egt.gau"}));
}

// A report may wait for a lock held by whoever changes what is watched
// meanwhile, as the workbench's reports wait for the panel that a rebuild holds
// while it watches the rebuilt panel's modules: the change is made, and the
// report comes once the lock is let go.
TEST_P(ModuleWatchTest, WhatIsWatchedChangesWhileAReportWaitsForItsLock) {
  std::mutex panel;
  std::promise<void> reporting;
  int reports = 0;
  ModuleWatch watch({[&](const std::string&) {
                       if (reports++ == 0) reporting.set_value();
                       const std::lock_guard lock(panel);
                     },
                     {}},
                    options());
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
  Reports reports;
  ModuleWatch watch(reports.to_here(), watch_options(false));
  watch.watch_files({(folder / "EPR.gau").string()});
  ASSERT_FALSE(watch.polling());
  fs::remove_all(folder);
  ASSERT_TRUE(reports.until([&] { return reports.changed.size() == 1; })) << "the removal";
  EXPECT_TRUE(watch.polling());
  fs::create_directories(folder);
  write_file(folder / "EPR.gau", "back");
  EXPECT_TRUE(reports.until([&] { return reports.changed.size() == 2; })) << "the file come back";
}

// A folder inotify cannot watch (missing, as one past the watch limit would be refused) is polled.
TEST(ModuleWatchFallback, PollsWhereAFolderCannotBeWatched) {
  const fs::path folder = scratch_folder() / "not_yet";
  Reports reports;
  ModuleWatch watch(reports.to_here(), watch_options(false));
  watch.watch_files({(folder / "EPR.gau").string()});
  EXPECT_TRUE(watch.polling());
  fs::create_directories(folder);
  write_file(folder / "EPR.gau", "built");
  ASSERT_TRUE(reports.until([&] { return !reports.changed.empty(); }));
  EXPECT_EQ(reports.changed[0].first, (folder / "EPR.gau").string());
}

}  // namespace
