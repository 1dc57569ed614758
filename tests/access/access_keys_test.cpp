// Roles in order, and keys: random, URL-safe, compared whole.
#include <gtest/gtest.h>

#include <set>

#include "host/access/access_key.h"
#include "host/access/access_keys.h"
#include "host/access/access_role.h"

namespace {

// The role checks run from the most powerful role down: Workbench allows Display, Display allows
// View, a role allows itself, and no role allows one above it. The key checks take text from
// make_access_key through the format test and the comparison to role_of_key, which finds the role
// a key stands for or nothing.
TEST(AccessRole, EachRoleAllowsWhatTheOnesBelowItDo) {
  EXPECT_TRUE(role_allows(AccessRole::Workbench, AccessRole::Display));
  EXPECT_TRUE(role_allows(AccessRole::Display, AccessRole::View));
  EXPECT_TRUE(role_allows(AccessRole::Display, AccessRole::Display));
  EXPECT_FALSE(role_allows(AccessRole::View, AccessRole::Display));
  EXPECT_FALSE(role_allows(AccessRole::Display, AccessRole::Workbench));
  for (const AccessRole role : kAccessRoles) EXPECT_EQ(role_named(role_name(role)), role);
  EXPECT_EQ(role_named("admin"), std::nullopt);
  // Names are matched by case, so "View" is no role although "view" is.
  EXPECT_EQ(role_named("View"), std::nullopt);
}

TEST(AccessKey, IsRandomUrlSafeTextOfAtLeast128Bits) {
  std::set<std::string> made;
  // A hundred keys gathered in a set show repeats, as a key made twice would leave fewer than 100
  // entries.
  for (int i = 0; i < 100; ++i) {
    const std::string key = make_access_key();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_TRUE(is_access_key_text(key)) << key;
    made.insert(key);
  }
  EXPECT_EQ(made.size(), 100u);
}

// The alphabet has 64 characters, so each carries 6 bits: 22 give 132 bits, while 21 give 126 and
// fall short of 128.
TEST(AccessKey, IsTextOfItsCharactersAndLength) {
  EXPECT_TRUE(is_access_key_text(std::string(22, 'a')));
  EXPECT_TRUE(is_access_key_text("AZaz09-_AZaz09-_AZaz09"));
  EXPECT_TRUE(is_access_key_text(std::string(128, '-')));
  EXPECT_FALSE(is_access_key_text(std::string(21, 'a')));
  EXPECT_FALSE(is_access_key_text(std::string(129, 'a')));
  // This and the next two are 22 characters long, so it is a character outside the alphabet that
  // refuses them, not the length.
  EXPECT_FALSE(is_access_key_text("aaaaaaaaaaaaaaaaaaaaa="));
  EXPECT_FALSE(is_access_key_text("aaaaaaaaaaaaaaaaaaaa a"));
  EXPECT_FALSE(is_access_key_text("aaaaaaaaaaaaaaaaaaaa+/"));
}

TEST(AccessKey, MatchesOnlyTheWholeKey) {
  const std::string key = make_access_key();
  EXPECT_TRUE(same_key(key, key));
  EXPECT_FALSE(same_key(key, key.substr(0, 31)));
  EXPECT_FALSE(same_key(key, key + "a"));
  EXPECT_FALSE(same_key(key, ""));
  std::string other = key;
  // The replacement depends on the old character, since always writing 'a' would change nothing in
  // a key that already ends in 'a'.
  other.back() = other.back() == 'a' ? 'b' : 'a';
  EXPECT_FALSE(same_key(key, other));
  EXPECT_FALSE(same_key("", ""));  // a role without a key grants nothing
}

TEST(AccessKeys, AKeyGrantsItsOwnRoleAndNoOther) {
  const AccessKeys keys = make_access_keys();
  for (const AccessRole role : kAccessRoles) EXPECT_EQ(role_of_key(keys, keys.of(role)), role);
  // This key is well formed but was given to no role, so good form alone grants nothing.
  EXPECT_EQ(role_of_key(keys, make_access_key()), std::nullopt);
  EXPECT_EQ(role_of_key(keys, ""), std::nullopt);
}

}  // namespace
