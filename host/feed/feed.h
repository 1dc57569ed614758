#pragma once
// A live feed from a simulator, whichever simulator it is and however it
// speaks: records in, the newest whole record applied at the start of a round,
// the gauges' key events out, and a status. The panel, the workbench and the
// tools know a feed by this interface alone; each simulator's feed is a class
// behind it (flightgear_feed.h, xplane_udp_feed.h, xplane_web_feed.h), opened
// from its --feed text by feed_factory.h.
//
// Every feed listens to its simulator only: records are taken from one
// simulator, and key events go to that simulator alone. What cannot be read is
// dropped and counted by its reason, never fatal.
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/feed/feed_protocol.h"
#include "host/feed/feed_record.h"
#include "host/run/simulation.h"

// A feed that cannot be opened, or a --feed text that names none.
class FeedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr double kDefaultFeedTimeout = 1.0;  // seconds without a record before the feed is lost
// Where the host listens unless told otherwise: this machine alone.
inline constexpr const char* kLoopbackAddress = "127.0.0.1";

// What was dropped for one reason. Each feed has its own reasons, listed in
// its status in a fixed order, every one of them even at 0.
struct FeedDrops {
  const char* reason;  // "a wrong number of fields", "another sender", ...
  std::uint64_t count = 0;
};

struct FeedStatus {
  enum class State { Waiting, Live, Lost };
  State state = State::Waiting;          // Waiting: no record yet
  std::uint64_t records = 0;             // records taken
  std::uint64_t applied = 0;             // records handed to the simulation
  std::uint64_t last_applied = 0;        // the record handed last, by its count among those taken (0: none)
  std::uint64_t dropped = 0;             // lines, datagrams or messages that were no record, all reasons together
  std::vector<FeedDrops> dropped_by;     // by reason
  std::uint64_t sent = 0;                // key events sent to the simulator
  std::uint64_t unsent = 0;              // key events with nowhere to go
  const char* last_unsent = nullptr;     // why the latest of them was not sent
  double since_record = 0;               // seconds since the newest record; 0 while waiting
  std::vector<std::uint32_t> fed;        // the variables the simulator has given a value, by id, in field order
  // What the simulator refused, each naming what it was: a dataref it does not
  // know, a subscription it failed, a connection it did not take.
  std::vector<std::string> problems;

  // The count of one reason; 0 for a reason this feed does not have.
  std::uint64_t dropped_for(std::string_view reason) const;
};
const char* feed_state_text(FeedStatus::State state);  // "waiting", "live", "lost"

// What a banner or the page says about a feed; fixed once it is open.
struct FeedDescription {
  std::string simulator;    // "FlightGear", "X-Plane", "X-Plane (web API)"
  std::string address;      // where the feed meets it: where it listens, or the simulator's address
  std::string file;         // the protocol or mapping file it reads
  double timeout = kDefaultFeedTimeout;
  int port = 0;             // the local UDP port records come to; 0 for a feed over a connection
  std::string banner;       // one line for the terminal: what it listens to and where it answers
  std::string when_silent;  // what to check when nothing comes
};

class Feed {
 public:
  using Clock = std::chrono::steady_clock;
  // Called on the feed's own thread for every whole record taken (a value for
  // each of fields()), with its arrival time.
  using Listener = std::function<void(const FeedRecord& record, Clock::time_point arrival)>;

  virtual ~Feed() = default;

  virtual const FeedDescription& description() const = 0;
  // The variables a record carries, in its order: a recording's columns.
  virtual const std::vector<FeedField>& fields() const = 0;

  // Sets every variable of the newest record not yet applied that the
  // simulator has given a value; false when there is no such record.
  virtual bool apply(Simulation& simulation) = 0;
  // Routes the simulation's key events to the simulator from now on.
  virtual void take_key_events(Simulation& simulation) = 0;

  virtual FeedStatus status() const = 0;
  // Blocks until a record has come, or the time has passed; whether one came.
  virtual bool wait_for_record(double seconds) const = 0;

  double timeout() const { return description().timeout; }
};
