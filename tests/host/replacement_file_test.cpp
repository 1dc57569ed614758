// Every file the host writes replaces its target whole or not at all: the bytes
// go to a temporary file beside it, renamed over it on commit. A file never
// committed, or a write the disk refuses, leaves the target exactly as it was and
// nothing beside it; a target that is no regular file is refused, saying what
// it is; a link to a regular file has that file replaced and stays a link.
#include "host/inspect/replacement_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/expect_error.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, named after the test, so that a listing of it shows only
// what that test and the code under test put there.
class ReplacementFileTest : public testing::Test {
 protected:
  // GoogleTest sets the current test before it constructs the fixture, so the name is already
  // available to this initialiser.
  fs::path folder_ = scratch_folder() / testing::UnitTest::GetInstance()->current_test_info()->name();
  void SetUp() override { fs::create_directories(folder_); }
  // TearDown also runs after a fatal assertion, so a failed test leaves no files for the next run
  // to trip over.
  void TearDown() override { fs::remove_all(folder_); }
  std::string path(const char* name) const { return (folder_ / name).string(); }

  // The names in the folder, to see that no temporary file was left.
  std::set<std::string> names(const char* within = ".") const {
    // A directory iterator skips only the entries for the folder itself and its parent. Names with
    // a leading dot are listed, which is what makes leftover temporaries visible.
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_ / within)) found.insert(entry.path().filename().string());
    return found;
  }
};

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// fs::status follows symbolic links, so for a link this gives the permissions of the file it leads
// to.
fs::perms permissions_of(const std::string& path) { return fs::status(path).permissions(); }

// The message of the refusal to write at path.
std::string refusal(const std::string& path) {
  // Nothing is written or committed here, so the refusal has to come from the constructor.
  return thrown_message<FileWriteError>([&] { ReplacementFile file(path); }, path + " was taken");
}

TEST_F(ReplacementFileTest, ReplacesTheTargetOnlyOnCommitKeepingItsPermissions) {
  const std::string target = path("picture.png");
  write_text(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ReplacementFile file(target);
  file.write("new ");
  file.write("picture");
  // Both writes have been made by now, yet a reader of the target must still see the old content.
  EXPECT_EQ(file_text(target), "old");
  file.commit();
  EXPECT_EQ(file_text(target), "new picture");
  EXPECT_EQ(permissions_of(target), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The object is still alive here, so the temporary must have gone through the commit and not
  // through the destructor.
  EXPECT_EQ(names(), std::set<std::string>{"picture.png"});
}

TEST_F(ReplacementFileTest, AMadeFileGetsTheBitsOfAnyNewFile) {
  // New files usually ask for 0666, and a umask of 027 takes away group write and all access for
  // others: 0666 & ~027 = 0640, the bits expected below. The umask belongs to the whole process,
  // so it is put back afterwards.
  const mode_t before = ::umask(027);
  {
    ReplacementFile file(path("new.csv"));
    file.write("time\n");
    file.commit();
  }
  ::umask(before);
  EXPECT_EQ(permissions_of(path("new.csv")), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ReplacementFileTest, AFileOfAModeOfItsOwnGetsExactlyThoseBitsNewOrReplacedAndIsNeverWider) {
  const fs::perms owner_only = fs::perms::owner_read | fs::perms::owner_write;
  write_text(path("keys.json"), "{}");
  // The existing target starts at 0744, wider than the mode asked for. A file opened without a
  // mode keeps its target's bits, but here the explicit 0600 must win.
  fs::permissions(path("keys.json"), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  // With a umask of 0 nothing is masked out, so narrow permissions can only come from the mode
  // passed in.
  const mode_t before = ::umask(0);
  for (const char* name : {"keys.json", "new.json"}) {
    SCOPED_TRACE(name);
    ReplacementFile file(path(name), 0600);
    std::set<std::string> found = names();
    // On the first pass keys.json is the target, and on the second it is the file already
    // replaced. Removing it leaves just the temporary both times, as new.json does not exist until
    // its commit.
    found.erase("keys.json");
    ASSERT_EQ(found.size(), 1u);
    // Checked before the first write, so the content is at no time readable through wider bits.
    EXPECT_EQ(permissions_of(path(("./" + *found.begin()).c_str())), owner_only);  // the temporary already
    file.write("{}");
    file.commit();
    EXPECT_EQ(permissions_of(path(name)), owner_only);
  }
  ::umask(before);
}

TEST_F(ReplacementFileTest, AFileNeverCommittedLeavesTheTargetAsItWasAndNothingBesideIt) {
  write_text(path("flight.csv"), "time,bank\n0,1\n");
  {
    ReplacementFile file(path("flight.csv"));
    file.write("time,bank\n0,");
    ReplacementFile made(path("new.csv"));
    made.write("time\n");
    // new.csv is not among the three, since an uncommitted file has only its temporary. The end of
    // the block destroys both objects, which must remove both temporaries.
    EXPECT_EQ(names().size(), 3u);  // the target and the two temporaries
  }
  EXPECT_EQ(file_text(path("flight.csv")), "time,bank\n0,1\n");
  EXPECT_EQ(names(), std::set<std::string>{"flight.csv"});
}

TEST_F(ReplacementFileTest, NamesItsTemporaryAfterTheTarget) {
  ReplacementFile file(path("film.webp"));
  const std::set<std::string> found = names();
  ASSERT_EQ(found.size(), 1u);
  // MatchesRegex has to match the whole name: a dot, the target's name, a dot and six letters or
  // digits, such as .film.webp.a1B2c3.
  EXPECT_THAT(*found.begin(), testing::MatchesRegex("\\.film\\.webp\\.[A-Za-z0-9]{6}"));
}

TEST_F(ReplacementFileTest, RefusesWhatIsNoRegularFileSayingWhatItIs) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_directory(path("folder"));
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The struct is zeroed and at most its size less one is copied, so the path stays terminated.
  // The bind below is what creates the socket file.
  std::strncpy(address.sun_path, path("socket").c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // A relative link is resolved from the folder that holds it. The refusal names the resolved path
  // for a link that leads somewhere, but for the dangling one it repeats the link's own text,
  // gone.csv.
  fs::create_symlink("fifo", path("link_to_fifo"));
  fs::create_symlink(path("folder"), path("link_to_folder"));
  fs::create_symlink("gone.csv", path("dangling"));
  // Taken after the setup, so comparing with it at the end shows that no refusal added or removed
  // a name.
  const std::set<std::string> before = names();

  const struct {
    const char* name;
    std::string says;
  } cases[] = {
      {"folder", "it is a folder"},
      {"fifo", "it is a FIFO"},
      {"socket", "it is a socket"},
      {"link_to_fifo", "it is a symbolic link to " + path("fifo") + ", a FIFO"},
      {"link_to_folder", "it is a symbolic link to " + path("folder") + ", a folder"},
      {"dangling", "it is a symbolic link to gone.csv, which does not exist"},
      {"no_such_folder/file.png", "there is no folder " + path("no_such_folder")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refusal(path(c.name)), "cannot write " + path(c.name) + ": " + c.says);
  }
  ::close(listener);
  EXPECT_EQ(names(), before);
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
  EXPECT_TRUE(fs::is_symlink(path("link_to_fifo")));
  EXPECT_TRUE(fs::is_symlink(path("dangling")));
}

TEST_F(ReplacementFileTest, ALinkToARegularFileHasThatFileReplacedAndStaysALink) {
  fs::create_directory(path("kept"));
  const std::string real = path("kept/flight.csv");
  write_text(real, "old");
  fs::create_symlink("kept/flight.csv", path("latest.csv"));
  ReplacementFile file(path("latest.csv"));
  file.write("new");
  file.commit();
  EXPECT_TRUE(fs::is_symlink(path("latest.csv")));
  // The link's text must still be the same relative path, not merely lead to the same file.
  EXPECT_EQ(fs::read_symlink(path("latest.csv")), "kept/flight.csv");
  EXPECT_EQ(file_text(real), "new");
  EXPECT_EQ(names(), (std::set<std::string>{"kept", "latest.csv"}));
  // Both folders are listed because a temporary could be left beside the link or beside the real
  // file.
  EXPECT_EQ(names("kept"), std::set<std::string>{"flight.csv"});
}

// A file size limit, SIGXFSZ ignored: a write past it fails with EFBIG, as one
// to a full disk fails with ENOSPC.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    // By default SIGXFSZ ends the process, so it must be ignored before the limit is lowered; only
    // then does the write return an error.
    signal_before_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    // Only the soft limit is lowered. The hard limit stays, because an unprivileged process may
    // raise the soft one again only up to it.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in reverse order: the limit goes first, so there is no moment when a write past it
  // could raise the signal with its default action.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_before_);
  }
  // A copy would restore the limit and the signal handler a second time, possibly while the
  // original still needs them.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*signal_before_)(int) = nullptr;
};

TEST_F(ReplacementFileTest, AWriteTheDiskRefusesIsReportedAndLeavesOnlyWholeWrites) {
  write_text(path("flight.csv"), "old");
  {
    // The first write of 3000 bytes fits under 4096, but the second would reach 5000. The system
    // may accept 1096 bytes of it before it refuses the rest, so a partial write has to be cut off
    // again for the size to be 3000.
    const FileSizeLimit limit(4096);
    ReplacementFile file(path("flight.csv"));
    file.write(std::string(3000, 'a'));
    EXPECT_THAT([&] { file.write(std::string(2000, 'b')); },
                testing::ThrowsMessage<FileWriteError>(
                    testing::StrEq("cannot write " + path("flight.csv") + " (" + std::strerror(EFBIG) + ")")));
    EXPECT_EQ(file.size(), 3000u);
    // A failed write does not spoil the object: what was written whole before it can still be
    // committed.
    file.commit();
  }
  EXPECT_EQ(file_text(path("flight.csv")), std::string(3000, 'a'));
  EXPECT_EQ(names(), std::set<std::string>{"flight.csv"});
}

}  // namespace
