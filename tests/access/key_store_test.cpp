// The keys a server holds: a grant per key, replaced by the server's own
// rotation or by the keys file replaced under it, a grant since replaced known
// as expired, and a file edited badly leaving the keys as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/access/key_store.h"
#include "host/access/keys_file.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Every test works in a folder named after itself, made before it and removed after it, so no
// keys.json is left over from another test and a store opened on path() starts without a file.
class KeyStoreTest : public testing::Test {
 protected:
  fs::path folder_ = scratch_folder() / testing::UnitTest::GetInstance()->current_test_info()->name();
  void SetUp() override { fs::create_directories(folder_); }
  void TearDown() override { fs::remove_all(folder_); }
  std::string path() const { return (folder_ / "keys.json").string(); }
};

const AccessRole kDisplayAlone[] = {AccessRole::Display};

// A store made from keys has no file, so this rotation happens in memory alone. Both the old key
// and a grant already handed out for it must stop working, while the grant of the role not rotated
// stays good.
TEST_F(KeyStoreTest, AGrantHoldsUntilItsRolesKeyIsReplaced) {
  KeyStore store(make_access_keys());
  const AccessKeys keys = store.keys();
  const std::optional<AccessGrant> display = store.grant_of(keys.of(AccessRole::Display));
  const std::optional<AccessGrant> view = store.grant_of(keys.of(AccessRole::View));
  // Both grants are dereferenced below, so the test stops here if either is missing.
  ASSERT_TRUE(display && view);
  EXPECT_EQ(display->role, AccessRole::Display);
  EXPECT_EQ(store.grant_of("no such key at all, none at all"), std::nullopt);

  EXPECT_EQ(store.rotate(kDisplayAlone), std::vector<AccessRole>{AccessRole::Display});
  EXPECT_FALSE(store.still_good(*display));
  EXPECT_TRUE(store.still_good(*view));
  EXPECT_EQ(store.grant_of(keys.of(AccessRole::Display)), std::nullopt);
  EXPECT_EQ(store.grant_of(store.keys().of(AccessRole::Display))->role, AccessRole::Display);
  EXPECT_TRUE(store.path().empty());
}

TEST_F(KeyStoreTest, TheServersOwnRotationIsWrittenToItsFileAndNotTakenAgainAsAChange) {
  // The file does not exist yet; opening the store makes it, which the read two lines on confirms.
  KeyStore store(path());
  const AccessKeys before = store.keys();
  EXPECT_EQ(read_keys_file(path())[std::size_t(AccessRole::Workbench)], before.of(AccessRole::Workbench));
  store.rotate(kDisplayAlone);
  EXPECT_EQ(read_keys_file(path())[std::size_t(AccessRole::Display)], store.keys().of(AccessRole::Display));
  EXPECT_EQ(store.keys().of(AccessRole::View), before.of(AccessRole::View));
  // The file did change since the store was opened, but by the store's own hand, so it must not be
  // reported as a rotation.
  const KeyStore::Reload reload = store.reload_if_changed();
  EXPECT_TRUE(reload.rotated.empty());
  EXPECT_EQ(reload.problem, std::nullopt);
}

TEST_F(KeyStoreTest, AFileReplacedByTheCommandIsTakenOnceAndItsRotatedRolesSaid) {
  KeyStore store(path());
  const std::optional<AccessGrant> display = store.grant_of(store.keys().of(AccessRole::Display));
  EXPECT_TRUE(store.reload_if_changed().rotated.empty());  // unchanged
  // This writes the file without telling the store, which can learn of it only from its next
  // reload.
  const AccessKeys rotated = rotate_keys(path(), kDisplayAlone);  // another process
  const KeyStore::Reload reload = store.reload_if_changed();
  EXPECT_EQ(reload.rotated, std::vector<AccessRole>{AccessRole::Display});
  EXPECT_EQ(store.keys().by_role, rotated.by_role);
  EXPECT_FALSE(store.still_good(*display));
  // A second reload finds nothing, so the first one has recorded the file as seen.
  EXPECT_TRUE(store.reload_if_changed().rotated.empty());
}

TEST_F(KeyStoreTest, AFileEditedBadlyOrRemovedLeavesTheKeysAsTheyWere) {
  KeyStore store(path());
  const AccessKeys before = store.keys();
  // Truncating keeps the file's mode, so the refusal is about the entry: "oops" has 4 characters
  // where a key needs at least 22.
  std::ofstream(path(), std::ios::trunc) << "{\"display\": \"oops\"}";
  KeyStore::Reload reload = store.reload_if_changed();
  EXPECT_THAT(reload.problem.value_or(""), testing::HasSubstr("entry \"display\" is no key"));
  EXPECT_THAT(reload.problem.value_or(""), testing::HasSubstr("the keys in use stay as they were"));
  EXPECT_EQ(store.keys().by_role, before.by_role);
  // The bad file is still there, but its problem is reported on the first reload only, so repeated
  // reloads do not repeat the message.
  EXPECT_EQ(store.reload_if_changed().problem, std::nullopt);  // said once

  fs::remove(path());
  reload = store.reload_if_changed();
  EXPECT_THAT(reload.problem.value_or(""), testing::HasSubstr("was removed; it is written again"));
  EXPECT_EQ(store.keys().by_role, before.by_role);
  // Were the file still missing, opening it would make new keys and this comparison would fail, so
  // it proves that the keys in use were written back.
  EXPECT_EQ(open_keys_file(path()).by_role, before.by_role);
}

}  // namespace
