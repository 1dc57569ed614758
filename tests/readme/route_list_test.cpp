// The README's list of the server's routes is the route table's: the same
// methods, paths and roles, no more and no fewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "host/serve/server_routes.h"
#include "tests/support/scratch_folder.h"

namespace {

TEST(RouteList, TheReadmeListsEveryRouteOfTheTableAndNoOther) {
  ASSERT_TRUE(std::filesystem::is_regular_file(README_PATH)) << README_PATH;
  const std::string readme = file_text(README_PATH);
  // Rows of the form "| `METHOD /path` | `role` | ...".
  const std::regex row(R"(\n\| `(GET|POST|DELETE|PUT|PATCH) ([^`]+)` \| `([a-z]+)` \|)");
  std::set<std::string> listed;
  for (std::sregex_iterator it(readme.begin(), readme.end(), row), end; it != end; ++it)
    listed.insert((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  std::set<std::string> routed;
  for (const Route& route : server_routes())
    routed.insert(std::string(route.method) + " " + std::string(route.path) + " " + std::string(role_name(route.role)));
  EXPECT_EQ(listed, routed);
}

}  // namespace
