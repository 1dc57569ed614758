#pragma once
// X-Plane's UDP packets, as the host writes and reads them. Every number is
// little-endian; each packet starts with four letters and one more byte.
//   subscribe   "RREF\0", int32 frequency in Hz (0 stops it), int32 index, path in 400 bytes padded with NULs: 413 bytes
//   reply       "RREF,", then {int32 index, float32 value} pairs, any number of them
//   write       "DREF\0", float32 value, path in 500 bytes padded with NULs: 509 bytes
//   command     "CMND\0", the command's path, NUL-terminated
// A path is a dataref's name, or "name[i]" for an element of an array dataref.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kXPlaneSubscribeBytes = 413;
inline constexpr std::size_t kXPlaneWriteBytes = 509;

// Each a datagram's bytes; a path longer than its room (399 and 499 bytes, 399
// for a command) is cut, which the mapping's names never are (xplane_mapping.h).
std::string xplane_subscribe_packet(std::int32_t frequency, std::int32_t index, std::string_view path);
std::string xplane_write_packet(float value, std::string_view path);
std::string xplane_command_packet(std::string_view path);

struct RrefPair {
  std::int32_t index;
  float value;
};

// Why a datagram is no reply the feed takes; the whole datagram is dropped.
enum class RrefProblem { None, NotAReply, NotWholePairs, IndexNotAsked, NotFinite, TooLong };
const char* rref_problem_text(RrefProblem problem);  // "not an RREF reply", ...
inline constexpr RrefProblem kRrefProblems[] = {RrefProblem::NotAReply, RrefProblem::NotWholePairs,
                                                RrefProblem::IndexNotAsked, RrefProblem::NotFinite,
                                                RrefProblem::TooLong};

// Reads a reply to subscriptions of indices 0 .. subscribed - 1 into `pairs`
// (none when it is dropped);
// a datagram past kFeedMaxDatagram bytes is TooLong.
RrefProblem read_rref_reply(std::string_view datagram, std::size_t subscribed, std::vector<RrefPair>& pairs);
