/*
 * Builds the datagrams sent to X-Plane and checks and decodes its replies. The builders append a
 * prefix, then numbers through put_u32 and padded paths through put_path; a command's path goes in
 * unpadded. Decoding runs through read_pairs, which stops at the first fault, and read_rref_reply
 * wraps it so that a rejected datagram leaves no pairs behind.
 */
#include "host/feed/xplane_packets.h"

#include <bit>
#include <cmath>

#include "host/feed/feed_record.h"

namespace {

constexpr std::size_t kHeader = 5;
constexpr std::size_t kSubscribePath = 400;
constexpr std::size_t kWritePath = 500;
constexpr std::size_t kCommandPath = 400;
constexpr std::size_t kPair = 8;

void put_u32(std::string& out, std::uint32_t word) {
  // Low byte first, whatever the machine's own order: 30 becomes 1E 00 00 00.
  for (int shift = 0; shift < 32; shift += 8) out += char((word >> shift) & 0xFFu);
}

std::uint32_t get_u32(std::string_view bytes, std::size_t at) {
  std::uint32_t word = 0;
  // Starts from the highest byte, so 01 02 00 00 gives 0x0201, which is 513. The caller must have
  // four bytes at `at`.
  for (int i = 3; i >= 0; --i) word = (word << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
  return word;
}

// The path, cut to leave room for its NUL, padded with NULs to `room` bytes.
void put_path(std::string& out, std::string_view path, std::size_t room) {
  const std::string_view kept = path.substr(0, room - 1);
  out += kept;
  // At least one NUL is added, since `kept` is at most room - 1 bytes: a 250-byte path in 400 gets
  // 150.
  out.append(room - kept.size(), '\0');
}

RrefProblem read_pairs(std::string_view datagram, std::size_t subscribed, std::vector<RrefPair>& pairs) {
  if (datagram.size() > kFeedMaxDatagram) return RrefProblem::TooLong;
  if (datagram.size() < kHeader || datagram.substr(0, kHeader) != std::string_view("RREF,", kHeader))
    return RrefProblem::NotAReply;
  const std::string_view body = datagram.substr(kHeader);
  // A 21-byte datagram holds (21 - 5) / 8 = 2 pairs; one of 22 leaves a byte over and is refused.
  // A bare header passes, with no pairs.
  if (body.size() % kPair != 0) return RrefProblem::NotWholePairs;
  for (std::size_t at = 0; at < body.size(); at += kPair) {
    const std::int32_t index = std::int32_t(get_u32(body, at));
    const float value = std::bit_cast<float>(get_u32(body, at + 4));
    if (index < 0 || std::size_t(index) >= subscribed) return RrefProblem::IndexNotAsked;
    if (!std::isfinite(value)) return RrefProblem::NotFinite;
    pairs.push_back({index, value});
  }
  return RrefProblem::None;
}

}  // namespace

std::string xplane_subscribe_packet(std::int32_t frequency, std::int32_t index, std::string_view path) {
  std::string packet("RREF", 4);
  packet += '\0';
  put_u32(packet, std::uint32_t(frequency));
  put_u32(packet, std::uint32_t(index));
  put_path(packet, path, kSubscribePath);
  return packet;
}

std::string xplane_write_packet(float value, std::string_view path) {
  std::string packet("DREF", 4);
  packet += '\0';
  put_u32(packet, std::bit_cast<std::uint32_t>(value));
  put_path(packet, path, kWritePath);
  return packet;
}

std::string xplane_command_packet(std::string_view path) {
  std::string packet("CMND", 4);
  packet += '\0';
  packet += path.substr(0, kCommandPath - 1);
  packet += '\0';
  return packet;
}

const char* rref_problem_text(RrefProblem problem) {
  switch (problem) {
    case RrefProblem::None: return "none";
    case RrefProblem::NotAReply: return "not an RREF reply";
    case RrefProblem::NotWholePairs: return "pairs that are not whole";
    case RrefProblem::IndexNotAsked: return "an index not asked for";
    case RrefProblem::NotFinite: return "a value that is not finite";
    case RrefProblem::TooLong: return "a datagram too long";
  }
  return "?";
}

RrefProblem read_rref_reply(std::string_view datagram, std::size_t subscribed, std::vector<RrefPair>& pairs) {
  pairs.clear();
  const RrefProblem problem = read_pairs(datagram, subscribed, pairs);
  // read_pairs may have stored the pairs that came before the faulty one.
  if (problem != RrefProblem::None) pairs.clear();
  return problem;
}
