// An address that tries 10 wrong keys in a minute waits; the same wrong key
// again is no new try; IPv6 counts by /64; memory is bound by the addresses kept.
#include <gtest/gtest.h>

#include "host/access/failed_tries.h"

namespace {

using namespace std::chrono_literals;
using boost::asio::ip::make_address;

const FailedTries::Clock::time_point kStart{std::chrono::hours(1000)};

std::string wrong(int i) { return "wrong-key-" + std::to_string(i); }

TEST(FailedTries, TenWrongKeysInAMinuteMakeTheAddressWaitUntilTheFirstIsAMinuteOld) {
  FailedTries tries;
  const auto client = make_address("192.168.1.30");
  for (int i = 0; i < 9; ++i) tries.failed(client, wrong(i), kStart + std::chrono::seconds(i));
  EXPECT_EQ(tries.wait(client, kStart + 9s), 0s);
  tries.failed(client, wrong(9), kStart + 9s);
  EXPECT_EQ(tries.wait(client, kStart + 9s), 51s);
  EXPECT_EQ(tries.wait(client, kStart + 59500ms), 1s);  // rounded up
  EXPECT_EQ(tries.wait(client, kStart + 60s), 0s);      // the first try is a minute old
  tries.failed(client, wrong(10), kStart + 60s);
  EXPECT_EQ(tries.wait(client, kStart + 60s), 1s);      // the second, a second later
  EXPECT_EQ(tries.wait(make_address("192.168.1.31"), kStart + 60s), 0s);
  EXPECT_EQ(tries.wait(client, kStart + 200s), 0s);
  EXPECT_EQ(tries.tracked(), 0u);  // forgotten once its tries are old
}

TEST(FailedTries, TheSameWrongKeyAgainIsNoNewTry) {
  FailedTries tries;
  const auto client = make_address("10.0.0.2");
  for (int i = 0; i < 100; ++i) tries.failed(client, "a replaced key", kStart + std::chrono::milliseconds(i * 100));
  EXPECT_EQ(tries.wait(client, kStart + 10s), 0s);
  for (int i = 0; i < 9; ++i) tries.failed(client, wrong(i), kStart + 10s);
  EXPECT_GT(tries.wait(client, kStart + 10s), 0s);
}

TEST(FailedTries, AnIpv6AddressCountsByItsSlash64AndAMappedIpv4AsItsIpv4) {
  FailedTries tries;
  for (int i = 0; i < 10; ++i)
    tries.failed(make_address("2001:db8:1:2::" + std::to_string(i + 1)), wrong(i), kStart);
  EXPECT_GT(tries.wait(make_address("2001:db8:1:2:ffff::9"), kStart), 0s);
  EXPECT_EQ(tries.wait(make_address("2001:db8:1:3::1"), kStart), 0s);
  for (int i = 0; i < 10; ++i) tries.failed(make_address("::ffff:10.1.1.1"), wrong(i), kStart);
  EXPECT_GT(tries.wait(make_address("10.1.1.1"), kStart), 0s);
  EXPECT_EQ(tries.wait(make_address("10.1.1.2"), kStart), 0s);
}

TEST(FailedTries, PastTheAddressesKeptTheOneThatFailedLongestAgoIsForgotten) {
  FailedTries tries({.tries = 2, .window = 1min, .addresses = 3});
  const auto a = make_address("10.0.0.1"), b = make_address("10.0.0.2"), c = make_address("10.0.0.3"),
             d = make_address("10.0.0.4");
  tries.failed(a, wrong(0), kStart);
  tries.failed(b, wrong(0), kStart + 1s);
  tries.failed(c, wrong(0), kStart + 2s);
  tries.failed(a, wrong(1), kStart + 3s);  // a is now the latest to fail, and waits
  tries.failed(d, wrong(0), kStart + 4s);  // b is forgotten
  EXPECT_EQ(tries.tracked(), 3u);
  EXPECT_GT(tries.wait(a, kStart + 4s), 0s);
  tries.failed(b, wrong(1), kStart + 5s);  // its first try was forgotten: this is one, not two
  EXPECT_EQ(tries.wait(b, kStart + 5s), 0s);
  EXPECT_EQ(tries.tracked(), 3u);
}

}  // namespace
