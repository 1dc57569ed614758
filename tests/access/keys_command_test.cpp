// gaugehost keys rotate as a user runs it: one role's key or every role's
// replaced in the keys file, the others kept, the file its owner's alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/access/keys_file.h"
#include "tests/support/gaugehost_process.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The command runs as its own process, so the test sees its work only through the exit status, the
// output and the keys file read before and after.
TEST(KeysCommand, RotatesTheRoleAskedForAndSaysThatTheOldLinksAreRefused) {
  const std::string path = scratch_path("rotated_keys.json");
  // Opening a path without a file makes one with a key for each role, which gives the command
  // something to rotate.
  const AccessKeys before = open_keys_file(path);
  const GaugehostOutcome outcome = run_gaugehost("keys rotate --role display --keys " + path);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_THAT(outcome.out, testing::HasSubstr(path + ": a new key for display"));
  EXPECT_THAT(outcome.out, testing::HasSubstr("holding the old key are refused from now on"));
  const AccessKeys after = open_keys_file(path);
  EXPECT_NE(after.of(AccessRole::Display), before.of(AccessRole::Display));
  EXPECT_EQ(after.of(AccessRole::View), before.of(AccessRole::View));
  EXPECT_EQ(after.of(AccessRole::Workbench), before.of(AccessRole::Workbench));
  // Output may end up in a terminal's history or a log, so the new key must not appear in it.
  EXPECT_THAT(outcome.out, testing::Not(testing::HasSubstr(after.of(AccessRole::Display))));  // not shown

  // Without --role every role is rotated, the one rotated a moment ago included.
  const GaugehostOutcome all = run_gaugehost("keys rotate --keys " + path);
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_THAT(all.out, testing::HasSubstr("a new key for view, display, workbench"));
  const AccessKeys last = open_keys_file(path);
  for (const AccessRole role : kAccessRoles) EXPECT_NE(last.of(role), after.of(role));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(KeysCommand, RefusesARoleOfNoNameAndAKeysFileOthersMayRead) {
  const std::string path = scratch_path("refused_keys.json");
  const GaugehostOutcome no_role = run_gaugehost("keys rotate --role admin --keys " + path);
  // Status 2 is for a command line that cannot be used, status 1 for a keys file that is refused.
  EXPECT_EQ(no_role.status, 2);
  EXPECT_THAT(no_role.err, testing::HasSubstr("admin"));
  // The role is refused before the file is touched, so a mistyped role leaves no new file behind.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(run_gaugehost("keys rotate --role view").status, 2);  // no --keys

  // An empty object is acceptable content, so only the mode can be the reason for the refusal:
  // read and write for the owner with read for others is 0604.
  std::ofstream(path) << "{}";
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  const GaugehostOutcome open = run_gaugehost("keys rotate --keys " + path);
  EXPECT_EQ(open.status, 1);
  EXPECT_THAT(open.err, testing::HasSubstr("gaugehost: the keys file " + path + " has mode 0604"));
}

}  // namespace
