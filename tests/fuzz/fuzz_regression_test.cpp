// Every input that once crashed a reader, hung it or made it run out of memory
// (fuzz/regressions/<target>/) is read again through the entry its fuzz target
// uses: it must now be accepted or refused with the reader's own error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace {

namespace fs = std::filesystem;

struct Regression {
  std::string target;
  fs::path input;
};

const FuzzTarget* target_named(const std::string& name) {
  for (const FuzzTarget& t : kFuzzTargets)
    if (t.name == name) return &t;
  return nullptr;
}

std::vector<Regression> regressions() {
  std::vector<Regression> out;
  for (const FuzzTarget& t : kFuzzTargets) {
    const fs::path folder = fs::path(FUZZ_REGRESSIONS_DIR) / t.name;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') out.push_back({std::string(t.name), entry.path()});
  }
  std::sort(out.begin(), out.end(), [](const Regression& a, const Regression& b) { return a.input < b.input; });
  return out;
}

// One test over every input, listed when it runs: an input added to the folders
// is replayed without a rebuild. Each is named before it is read, so that a
// crash or a sanitizer report shows which one it was.
TEST(FuzzRegressions, AreReadWithoutFault) {
  const std::vector<Regression> inputs = regressions();
  for (const Regression& r : inputs) {
    std::cerr << "replaying " << r.target << "/" << r.input.filename().string() << "\n";
    std::ifstream in(r.input, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    target_named(r.target)->entry(bytes);
  }
  EXPECT_FALSE(inputs.empty()) << "no inputs under " << FUZZ_REGRESSIONS_DIR;
}

// An input filed under a folder no target reads would never be replayed.
TEST(FuzzRegressions, AreFiledUnderTheirTargets) {
  for (const auto& entry : fs::directory_iterator(FUZZ_REGRESSIONS_DIR))
    if (entry.is_directory()) {
      EXPECT_NE(target_named(entry.path().filename().string()), nullptr) << entry.path();
    }
}

// The fuzz programs are built from fuzz/targets/ and the table names their
// entries: a program with no entry would have no regressions replayed, an entry
// with no program would never be fuzzed.
TEST(FuzzRegressions, EveryTargetHasAProgramAndAnEntry) {
  const fs::path programs = fs::path(FUZZ_REGRESSIONS_DIR).parent_path() / "targets";
  std::vector<std::string> built;
  for (const auto& entry : fs::directory_iterator(programs))
    if (entry.path().extension() == ".cpp") built.push_back(entry.path().stem().string());
  std::vector<std::string> entries;
  for (const FuzzTarget& t : kFuzzTargets) entries.emplace_back(t.name);
  std::sort(built.begin(), built.end());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(built, entries);
}

}  // namespace
