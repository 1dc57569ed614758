// Every reader of a file the host is given reads only a regular file, and only
// up to its bound: a device, a FIFO or a folder is refused before a byte is read
// (so nothing blocks or grows without end), and so is a file past the bound.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "host/inspect/module_file.h"
#include "host/inspect/record_limits.h"
#include "host/run/flight_recording.h"
#include "host/run/host.h"
#include "host/run/panel.h"
#include "tests/support/expect_error.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct Reader {
  const char* name;
  std::function<void(const std::string&)> read;
  std::uint64_t limit;
};

const Reader kReaders[] = {
    {"inspect", [](const std::string& path) { ModuleFile::read(path); }, kMaxModuleFileBytes},
    {"load", [](const std::string& path) { Host().load(path); }, kMaxModuleFileBytes},
    {"panel", [](const std::string& path) { read_panel_file(path); }, kMaxPanelFileBytes},
    {"flight", [](const std::string& path) { read_flight_recording(path); }, kFlightRecordingMaxBytes},
};

void PrintTo(const Reader& r, std::ostream* out) { *out << r.name; }

class FileLimits : public testing::TestWithParam<Reader> {
 protected:
  void SetUp() override {
    folder_ = scratch_folder() / GetParam().name;
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The reader's error for path, or a failure when it reads the file.
  std::string refusal(const std::string& path) {
    return thrown_message<std::runtime_error>([&] { GetParam().read(path); }, path + " was read");
  }

  fs::path folder_;
};

TEST_P(FileLimits, RefusesWhatIsNoRegularFile) {
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), fifo.string(), folder_.string()}) {
    const std::string message = refusal(path);
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("is not a regular file"), std::string::npos) << message;
  }
}

TEST_P(FileLimits, RefusesAFileLargerThanItsBound) {
  // Sparse: the size is what counts, before any byte is read.
  const fs::path large = folder_ / "large";
  std::ofstream(large) << "MZ";
  fs::resize_file(large, GetParam().limit + 1);
  const std::string message = refusal(large.string());
  EXPECT_TRUE(message.find("is larger than") != std::string::npos || message.find("too large") != std::string::npos)
      << message;
  EXPECT_NE(message.find(std::to_string(GetParam().limit + 1) + " bytes"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Readers, FileLimits, testing::ValuesIn(kReaders),
                         [](const testing::TestParamInfo<Reader>& param) { return std::string(param.param.name); });

}  // namespace
