// Where the tool's messages send a user to a section of the README, by its
// name ("(README, Live from FlightGear)"), the README has that section.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "tests/support/scratch_folder.h"

namespace {

TEST(ReadmeQuotes, EverySectionTheCodeNamesIsInTheReadme) {
  const std::filesystem::path root = std::filesystem::path(README_PATH).parent_path();
  std::set<std::string> headings;
  const std::string readme = file_text(README_PATH);
  // The match stops before the newline, so a heading on the very next line still finds the "\n" it
  // must begin with. Group 2 is the title without its # marks.
  const std::regex heading(R"((^|\n)#+ ([^\n]+))");
  for (std::sregex_iterator it(readme.begin(), readme.end(), heading), end; it != end; ++it)
    headings.insert((*it)[2].str());
  // The "re" delimiter is needed because the pattern itself holds )", which would end a plain raw
  // string. A name stops at a quotation mark, so one split across two string literals is not
  // matched.
  const std::regex quote(R"re(\(README, ([^)"]+)\))re");
  int quotes = 0;
  for (const char* folder : {"host", "tools", "frame", "gauges"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string code = file_text(entry.path());
      for (std::sregex_iterator it(code.begin(), code.end(), quote), end; it != end; ++it) {
        ++quotes;
        // The name must equal a whole heading, case included.
        EXPECT_EQ(headings.count((*it)[1].str()), 1u)
            << entry.path().lexically_relative(root).string() << " names the README's section \"" << (*it)[1]
            << "\", which it does not have";
      }
    }
  // Without this, a pattern that matched nothing would let the test pass unchecked.
  EXPECT_GT(quotes, 0) << "the search found none of the quotes the code makes";
}

}  // namespace
