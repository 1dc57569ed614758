// X-Plane's UDP packets against byte vectors written from X-Plane's layouts.
// The replies' vectors also seed the RREF reply's fuzz target (scripts/fuzz-seeds
// reads each reply("...") of this file).
#include "host/feed/xplane_packets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/feed/feed_record.h"

namespace {

// Bytes from hex pairs separated by spaces.
std::string reply(const char* hex) {
  std::string bytes;
  for (const char* at = hex; *at != '\0';) {
    if (*at == ' ') {
      ++at;
      continue;
    }
    // The substring takes two characters at once, so every byte needs both of its digits: a lone
    // last digit would step `at` past the terminating NUL. A pair that does not start with a hex
    // digit makes std::stoi throw.
    bytes += char(std::stoi(std::string(at, 2), nullptr, 16));
    at += 2;
  }
  return bytes;
}

std::string nuls(std::size_t count) { return std::string(count, '\0'); }

TEST(XPlanePackets, ASubscriptionIs413BytesWithItsPathPaddedTo400) {
  const std::string packet = xplane_subscribe_packet(30, 2, "sim/cockpit2/engine/indicators/EGT_deg_cel[1]");
  const std::string path = "sim/cockpit2/engine/indicators/EGT_deg_cel[1]";
  // Five bytes of header, two 32-bit integers of four bytes and 400 of path make the 413. The
  // integers go low byte first, so 30 is 1E 00 00 00.
  EXPECT_EQ(packet, reply("52 52 45 46 00  1E 00 00 00  02 00 00 00") + path + nuls(400 - path.size()));
  EXPECT_EQ(packet.size(), kXPlaneSubscribeBytes);
  // 258 is 0x0102 and goes out as 02 01 00 00, which shows that more than the lowest byte is
  // carried. The final 61 is the path "a", padded by 399 NULs.
  EXPECT_EQ(xplane_subscribe_packet(0, 258, "a"), reply("52 52 45 46 00  00 00 00 00  02 01 00 00 61") + nuls(399));
  // A path past its room keeps its NUL.
  EXPECT_EQ(xplane_subscribe_packet(1, 0, std::string(450, 'x')).substr(13), std::string(399, 'x') + nuls(1));
}

TEST(XPlanePackets, AWriteIs509BytesWithAFloatAndItsPathPaddedTo500) {
  const std::string path = "sim/cockpit2/controls/speedbrake_ratio";
  // 0.25f has the bits 0x3E800000, hence 00 00 80 3E low byte first. Header, float and path room
  // add up to 5 + 4 + 500 = 509.
  EXPECT_EQ(xplane_write_packet(0.25f, path), reply("44 52 45 46 00  00 00 80 3E") + path + nuls(500 - path.size()));
  EXPECT_EQ(xplane_write_packet(-0.5f, "a").substr(0, 10), reply("44 52 45 46 00  00 00 00 BF 61"));
  EXPECT_EQ(xplane_write_packet(1, path).size(), kXPlaneWriteBytes);
}

TEST(XPlanePackets, ACommandIsItsPathNulTerminated) {
  // Unlike the other two packets, this one has no padding: 5 bytes of header, 25 of path and one
  // NUL.
  EXPECT_EQ(xplane_command_packet("sim/autopilot/altitude_up"),
            reply("43 4D 4E 44 00") + "sim/autopilot/altitude_up" + nuls(1));
}

TEST(XPlanePackets, RepliesAreWholePairsOfIndicesAskedForWithFiniteValues) {
  const struct {
    const char* what;
    std::string bytes;
    RrefProblem problem;
    std::vector<std::pair<std::int32_t, float>> pairs;
  } cases[] = {
      {"two pairs", reply("52 52 45 46 2C  00 00 00 00 00 00 C0 3F  02 00 00 00 00 00 00 C1"), RrefProblem::None,
       {{0, 1.5f}, {2, -8.0f}}},
      {"no pair", reply("52 52 45 46 2C"), RrefProblem::None, {}},
      {"half a pair", reply("52 52 45 46 2C  01 00 00 00"), RrefProblem::NotWholePairs, {}},
      {"a pair and three bytes", reply("52 52 45 46 2C  00 00 00 00 00 00 80 3F  01 00 00"),
       RrefProblem::NotWholePairs, {}},
      {"an index past the subscriptions", reply("52 52 45 46 2C  03 00 00 00 00 00 80 3F"),
       RrefProblem::IndexNotAsked, {}},
      {"a negative index", reply("52 52 45 46 2C  FF FF FF FF 00 00 80 3F"), RrefProblem::IndexNotAsked, {}},
      {"not a number", reply("52 52 45 46 2C  00 00 00 00 00 00 C0 7F"), RrefProblem::NotFinite, {}},
      {"infinite, after a good pair", reply("52 52 45 46 2C  00 00 00 00 00 00 80 3F  01 00 00 00 00 00 80 FF"),
       RrefProblem::NotFinite, {}},
      {"a subscription's header", reply("52 52 45 46 00  00 00 00 00 00 00 80 3F"), RrefProblem::NotAReply, {}},
      {"another packet", reply("44 41 54 41 2A  00 00 00 00 00 00 80 3F"), RrefProblem::NotAReply, {}},
      {"a short header", reply("52 52 45 46"), RrefProblem::NotAReply, {}},
      {"nothing", "", RrefProblem::NotAReply, {}},
      {"too long", reply("52 52 45 46 2C") + std::string(kFeedMaxDatagram, '\0'), RrefProblem::TooLong, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The vector starts with a pair that no case expects, so the size check below fails if the
    // reader leaves old contents in place, on a refused reply as well as on an empty one.
    std::vector<RrefPair> pairs{{9, 9}};
    // Three subscriptions allow the indices 0 to 2, which is why 3 and -1 are refused in the
    // table.
    EXPECT_EQ(read_rref_reply(c.bytes, 3, pairs), c.problem) << rref_problem_text(read_rref_reply(c.bytes, 3, pairs));
    // A refused reply yields no pair at all, even where a good pair comes before the bad one. The
    // assertion also keeps the loop below inside both vectors.
    ASSERT_EQ(pairs.size(), c.pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(pairs[i].index, c.pairs[i].first);
      EXPECT_EQ(pairs[i].value, c.pairs[i].second);
    }
  }
}

TEST(XPlanePackets, EveryProblemHasItsOwnText) {
  std::set<std::string> texts;
  // Two problems sharing a text would collapse into one element of the set and leave it smaller
  // than the list.
  for (const RrefProblem problem : kRrefProblems) texts.insert(rref_problem_text(problem));
  EXPECT_EQ(texts.size(), std::size(kRrefProblems));
  EXPECT_TRUE(texts.contains("an index not asked for"));
}

}  // namespace
