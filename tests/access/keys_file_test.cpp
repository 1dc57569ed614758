// The keys file: made with mode 0600 and reused as it is, so a display's link
// survives a restart; a role it lacks gets a key; a bad file is refused naming
// the file and the entry; rotation replaces the roles asked for alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/inspect/write_target.h"
#include "host/access/access_key.h"
#include "host/access/keys_file.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Each is 32 characters, within the 22 to 128 a key may have, and they differ because a file
// giving two roles the same key is refused.
const std::string kView = "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv";
const std::string kDisplay = "dddddddddddddddddddddddddddddddd";
const std::string kWorkbench = "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww";

// Each test has a folder of its own, so path() names no file until the test writes or opens one.
class KeysFile : public testing::Test {
 protected:
  fs::path folder_ = scratch_folder() / testing::UnitTest::GetInstance()->current_test_info()->name();
  void SetUp() override { fs::create_directories(folder_); }
  void TearDown() override { fs::remove_all(folder_); }
  std::string path(const char* name = "keys.json") const { return (folder_ / name).string(); }

  // The mode is set outright after writing, so it does not depend on the umask. With the default
  // 0600 a refusal can come only from the text; tests of the mode pass their own.
  std::string write(const std::string& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) const {
    std::ofstream(path(), std::ios::binary) << text;
    fs::permissions(path(), perms);
    return path();
  }
};

// The bytes are read raw, so a change of layout shows even where the keys are the same.
std::string text_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Putting a new file in the place of the old one gives another inode, which reveals a rewrite that
// left the same text.
std::uint64_t inode_of(const std::string& path) {
  struct stat about {};
  EXPECT_EQ(::stat(path.c_str(), &about), 0);
  return about.st_ino;
}

// All keys stand on one line, unlike the indented layout keys_text writes, so a file rewritten by
// the program would no longer equal this.
std::string all_three() {
  return "{\"view\": \"" + kView + "\", \"display\": \"" + kDisplay + "\", \"workbench\": \"" + kWorkbench + "\"}";
}

TEST_F(KeysFile, AMissingFileIsMadeWithAKeyForEveryRoleReadableByItsOwnerAlone) {
  const AccessKeys made = open_keys_file(path());
  EXPECT_EQ(fs::status(path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // The file is read back separately, so the keys returned are shown to be the ones stored and not
  // merely made.
  const StoredKeys stored = read_keys_file(path());
  for (const AccessRole role : kAccessRoles) {
    EXPECT_TRUE(is_access_key_text(made.of(role)));
    EXPECT_EQ(stored[std::size_t(role)], made.of(role));
  }
  EXPECT_EQ(text_of(path()), keys_text(made));
  EXPECT_THAT(text_of(path()), testing::StartsWith("{\n  \"view\": \""));
}

TEST_F(KeysFile, AFileOfEveryRoleIsReadAsItIsAndNeverRewrittenSoLinksSurviveARestart) {
  const AccessKeys first = open_keys_file(path());
  const std::uint64_t inode = inode_of(path());
  const AccessKeys again = open_keys_file(path());  // the next start
  EXPECT_EQ(again.by_role, first.by_role);
  // Equal keys alone would not prove this, as a file replaced with the same content would pass the
  // line above.
  EXPECT_EQ(inode_of(path()), inode);

  // A file written by hand is left alone too, down to its spacing, as long as it has a key for
  // each role.
  write(all_three());
  const AccessKeys given = open_keys_file(path());
  EXPECT_EQ(given.of(AccessRole::Display), kDisplay);
  EXPECT_EQ(text_of(path()), all_three());
}

TEST_F(KeysFile, ARoleTheFileLacksGetsANewKeyWrittenBesideTheOthers) {
  write("{\"display\": \"" + kDisplay + "\"}\n");
  const AccessKeys keys = open_keys_file(path());
  EXPECT_EQ(keys.of(AccessRole::Display), kDisplay);
  // Both roles were missing, and each must get a key of its own, since one key for two roles could
  // not tell them apart.
  EXPECT_NE(keys.of(AccessRole::View), keys.of(AccessRole::Workbench));
  EXPECT_EQ(read_keys_file(path())[std::size_t(AccessRole::View)], keys.of(AccessRole::View));
  // Blank text is not treated as bad JSON but as a file without keys, so Display gets a new key as
  // well.
  write("  \n");  // blank: no keys yet
  EXPECT_NE(open_keys_file(path()).of(AccessRole::Display), kDisplay);
}

TEST_F(KeysFile, ABadFileIsRefusedNamingTheFileAndTheEntryAndLeftAsItWas) {
  struct Case {
    std::string text;
    const char* said;
  };
  // Each row breaks one rule and names the words the message must hold. A key listed twice is
  // refused rather than letting one entry win. The last row puts kKeysFileLimit letters inside 12
  // more bytes of JSON, so it is over the limit whatever its content.
  const Case cases[] = {
      {"display = abc", "is no JSON object of one key per role"},
      {"[\"" + kDisplay + "\"]", "is no JSON object"},
      {"{\"admin\": \"" + kDisplay + "\"}", "has an entry \"admin\" that is no role; the roles are view, display, workbench"},
      {"{\"display\": 42}", "entry \"display\" is no key; a key is 22 to 128 characters"},
      {"{\"display\": \"short\"}", "entry \"display\" is no key"},
      {"{\"display\": \"" + kDisplay + "=\"}", "entry \"display\" is no key"},
      {"{\"view\": \"" + kDisplay + "\", \"display\": \"" + kDisplay + "\"}",
       "entries \"view\" and \"display\" hold the same key"},
      {"{\"display\": \"" + kDisplay + "\", \"display\": \"" + kView + "\"}", "has entry \"display\" twice"},
      {"{\"view\": \"" + std::string(kKeysFileLimit, 'v') + "\"}", "is larger than 4096 bytes"},
  };
  for (const Case& c : cases) {
    // The trace is cut to 80 characters, or the oversized row would flood the output.
    SCOPED_TRACE(c.text.substr(0, 80));
    write(c.text);
    try {
      open_keys_file(path());
      ADD_FAILURE() << "taken";
    } catch (const KeysFileError& e) {
      EXPECT_THAT(e.what(), testing::HasSubstr("the keys file " + path()));
      EXPECT_THAT(e.what(), testing::HasSubstr(c.said));
      // Several rows contain this key, and an error text may be logged, so the message has to name
      // the entry without quoting its value.
      EXPECT_THAT(e.what(), testing::Not(testing::HasSubstr(kDisplay)));  // a key is never shown
    }
    // Refusing must not repair or replace the file, so that its owner still finds what was written
    // there.
    EXPECT_EQ(text_of(path()), c.text);
  }
}

TEST_F(KeysFile, AFileOtherUsersMayReadOrChangeIsRefusedSayingHowToMendIt) {
  // The modes are 0640, 0604 and 0602: one right for group or others is enough for a refusal, and
  // being able to write counts like being able to read. The text is a full set of good keys, so
  // nothing else is at fault.
  for (const fs::perms perms : {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                                fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
                                fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write}) {
    write(all_three(), perms);
    try {
      open_keys_file(path());
      ADD_FAILURE() << "taken";
    } catch (const KeysFileError& e) {
      EXPECT_THAT(e.what(), testing::HasSubstr("other users may read or change its keys"));
      EXPECT_THAT(e.what(), testing::HasSubstr("chmod 600 " + path()));
    }
  }
  // A folder at the path must give the same error type as a bad file, so callers need to catch
  // only one.
  fs::create_directories(path("folder"));
  EXPECT_THROW(read_keys_file(path("folder")), KeysFileError);
}

TEST_F(KeysFile, RotationReplacesTheRolesAskedForAndKeepsTheOthers) {
  write(all_three());
  const AccessRole display[] = {AccessRole::Display};
  const AccessKeys rotated = rotate_keys(path(), display);
  // The kept keys are the ones written by hand above, so rotation has to read the file before it
  // replaces it.
  EXPECT_EQ(rotated.of(AccessRole::View), kView);
  EXPECT_EQ(rotated.of(AccessRole::Workbench), kWorkbench);
  EXPECT_NE(rotated.of(AccessRole::Display), kDisplay);
  // Reading the file again shows that the rotation reached the disk, and the mode must still be
  // 0600 or the next start would refuse it.
  EXPECT_EQ(open_keys_file(path()).by_role, rotated.by_role);
  EXPECT_EQ(fs::status(path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // The comparison is with the keys of the first rotation, so Display must change a second time.
  const AccessKeys all = rotate_keys(path(), kAccessRoles);
  for (const AccessRole role : kAccessRoles) EXPECT_NE(all.of(role), rotated.of(role));
}

}  // namespace
