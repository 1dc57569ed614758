// Every input that once crashed a reader, hung it or made it run out of memory
// (fuzz/regressions/<target>/) is read again through the entry its fuzz target
// uses: it must now be accepted or refused with the reader's own error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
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

void PrintTo(const Regression& r, std::ostream* out) { *out << r.target << "/" << r.input.filename().string(); }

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

class FuzzRegression : public testing::TestWithParam<Regression> {};

TEST_P(FuzzRegression, IsReadWithoutFault) {
  const Regression& r = GetParam();
  std::ifstream in(r.input, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  target_named(r.target)->entry(bytes);
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression, testing::ValuesIn(regressions()),
                         [](const testing::TestParamInfo<Regression>& param) {
                           std::string name = param.param.target + "_" + param.param.input.filename().string();
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegression);

// An input filed under a folder no target reads would never be replayed.
TEST(FuzzRegressions, AreFiledUnderTheirTargets) {
  for (const auto& entry : fs::directory_iterator(FUZZ_REGRESSIONS_DIR))
    if (entry.is_directory()) {
      EXPECT_NE(target_named(entry.path().filename().string()), nullptr) << entry.path();
    }
}

}  // namespace
