#pragma once
// A simulator's generic protocol file, read for the fields it carries: each
// chunk's <name> is the catalogue name of the simulation variable it carries
// (simulation_catalogue.h), so the simulator and the host read one file and
// cannot disagree on which field is which. The <output> side is what the
// simulator sends the host, one record a line; the <input> side, when there
// is one, is what the host sends back when a gauge's key event changes a
// variable. Factors and offsets are the simulator's business: the values
// arrive in the variables' raw units.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Names the file and what is wrong; for a chunk, which one (counted from 1).
class FeedProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::uint64_t kFeedProtocolMaxBytes = 1u << 20;
inline constexpr std::size_t kFeedProtocolMaxFields = 64;

struct FeedField {
  std::string name;           // the catalogue's name
  std::uint32_t variable = 0;  // its id
};

struct FeedProtocolSide {
  std::string var_separator;   // between two fields; never empty
  std::string line_separator;  // after a record; may be empty (a record a datagram)
  std::vector<FeedField> fields;
};

struct FeedProtocol {
  std::string source;      // the file, for messages
  FeedProtocolSide output;  // simulator to host: at least one field
  FeedProtocolSide input;   // host to simulator: no fields when the file has no <input>
};

// Throws FeedProtocolError: a file that cannot be read or is larger than
// kFeedProtocolMaxBytes, XML that is not well formed, a protocol in binary
// mode, a side without chunks or with more than kFeedProtocolMaxFields, a chunk
// without a <node> or of type string, a name the catalogue does not hold, or
// one named twice on a side.
FeedProtocol read_feed_protocol(const std::string& path);
// The same from the file's text; `origin` names it in errors.
FeedProtocol parse_feed_protocol(const std::string& text, const std::string& origin);
