// Every gaugehost command that writes a file replaces its target whole or not
// at all, as a user meets it: a target that is no regular file (a folder, a
// FIFO, a link to one) is refused before the work, saying what it is; a write
// the disk refuses leaves the old file exactly as it was; a link to a regular
// file has that file replaced and stays a link. No temporary file is left.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "tests/panel/panel_files.h"
#include "tests/support/gaugehost_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stand_in_simulator.h"

namespace {

namespace fs = std::filesystem;

// The EPR gauge alone on a small panel.
std::string epr_panel() {
  static const std::string path = write_panel_file(
      "epr_panel.json", panel_json(320, 320, gauge_entry(EPR_MODULE_PATH, "Epr", 0, 0), {.name = "epr"}));
  return path;
}

// A folder holding the EPR module alone, for render-panel.
std::string epr_folder() {
  static const std::string folder = [] {
    const fs::path made = scratch_folder() / "modules";
    fs::create_directories(made);
    fs::copy_file(EPR_MODULE_PATH, made / "EPR.gau", fs::copy_options::overwrite_existing);
    return made.string();
  }();
  return folder;
}

struct Writer {
  const char* name;
  // The command line that writes `target`.
  std::function<std::string(const std::string& target)> arguments;
};

// A port held by this test, so a record that opened its feed would fail on it:
// a refusal of the target shows it came first.
const StandInSimulator& port_holder() {
  static const StandInSimulator simulator;
  return simulator;
}

const Writer kWriters[] = {
    {"panel", [](const std::string& target) { return "panel " + epr_panel() + " -o " + target; }},
    {"render", [](const std::string& target) { return std::string("render ") + EPR_MODULE_PATH + " -o " + target; }},
    {"render-panel", [](const std::string& target) { return "render-panel " + epr_folder() + " -o " + target; }},
    {"play", [](const std::string& target) {
       return "play " + epr_panel() + " " + SAMPLE_FLIGHT_PATH + " --to 1 -o " + target;
     }},
    {"record", [](const std::string& target) {
       return "record --feed flightgear:" + std::to_string(port_holder().input_port()) + " --seconds 0.2 -o " + target;
     }},
};

void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

class OutputFiles : public testing::TestWithParam<Writer> {
 protected:
  void SetUp() override {
    std::string name = GetParam().name;
    folder_ = scratch_folder() / ("out_" + name);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const char* name) const { return (folder_ / name).string(); }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) found.insert(entry.path().filename().string());
    return found;
  }

  fs::path folder_;
};

TEST_P(OutputFiles, ATargetThatIsNoRegularFileIsRefusedBeforeTheWork) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_directory(path("folder"));
  fs::create_symlink("fifo", path("link_to_fifo"));
  const std::set<std::string> before = names();
  const struct {
    const char* name;
    std::string says;
  } cases[] = {
      {"fifo", "it is a FIFO"},
      {"folder", "it is a folder"},
      {"link_to_fifo", "it is a symbolic link to " + fs::canonical(path("fifo")).string() + ", a FIFO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GaugehostOutcome outcome = run_gaugehost(GetParam().arguments(path(c.name)));
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find("cannot write " + path(c.name) + ": " + c.says), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(names(), before);
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
  EXPECT_TRUE(fs::is_symlink(path("link_to_fifo")));
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, OutputFiles, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<Writer>& writer) {
                           std::string name = writer.param.name;
                           std::erase(name, '-');
                           return name;
                         });

// The pictures and films: a write the disk refuses (a file size limit, as a
// full disk refuses one) leaves the old file as it was. (record: record_command_test.cpp.)
TEST(OutputFiles, AWriteTheDiskRefusesLeavesTheOldFileAsItWas) {
  const fs::path folder = scratch_folder() / "full";
  fs::create_directories(folder);
  const std::string old_contents(100, 'x');
  for (const Writer& writer : kWriters) {
    if (std::string(writer.name) == "record") continue;
    SCOPED_TRACE(writer.name);
    const std::string target = (folder / "picture").string();
    std::ofstream(target, std::ios::binary) << old_contents;
    const GaugehostOutcome outcome = run_gaugehost_writing_at_most(2048, writer.arguments(target));
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find(std::string("cannot write ") + target + " (" + std::strerror(EFBIG) + ")"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(file_text(target), old_contents);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
}

TEST(OutputFiles, EachFrameOfAFilmFollowsTheSameRule) {
  const fs::path frames = scratch_folder() / "frames";
  fs::create_directories(frames);
  const std::string arguments = "play " + epr_panel() + " " + SAMPLE_FLIGHT_PATH + " --to 1 -o " + frames.string() + "/";

  // A later frame that is no regular file is refused before the first is drawn.
  ASSERT_EQ(::mkfifo((frames / "frame_00003.png").c_str(), 0600), 0);
  GaugehostOutcome outcome = run_gaugehost(arguments);
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_NE(outcome.err.find("frame_00003.png: it is a FIFO"), std::string::npos) << outcome.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(frames), fs::directory_iterator()), 1);
  fs::remove(frames / "frame_00003.png");

  // A frame the disk refuses leaves the old frame as it was.
  std::ofstream(frames / "frame_00000.png", std::ios::binary) << "old frame";
  outcome = run_gaugehost_writing_at_most(2048, arguments);
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_EQ(file_text(frames / "frame_00000.png"), "old frame");
  EXPECT_EQ(std::distance(fs::directory_iterator(frames), fs::directory_iterator()), 1);
}

TEST(OutputFiles, ALinkToARegularFileHasThatFileReplacedAndStaysALink) {
  const fs::path folder = scratch_folder() / "linked";
  fs::create_directories(folder / "kept");
  std::ofstream(folder / "kept" / "epr.png", std::ios::binary) << "old picture";
  fs::create_symlink("kept/epr.png", folder / "latest.png");
  const GaugehostOutcome outcome =
      run_gaugehost(std::string("render ") + EPR_MODULE_PATH + " -o " + (folder / "latest.png").string());
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(fs::is_symlink(folder / "latest.png"));
  EXPECT_EQ(file_text(folder / "kept" / "epr.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "kept"), fs::directory_iterator()), 1);
}

}  // namespace
