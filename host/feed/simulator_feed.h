#pragma once
// A live feed from a simulator over UDP: it listens for the records the
// protocol's output side describes, keeps the newest whole record, and hands
// it to the simulation when the panel's round asks (apply), so a record is
// never half applied and the newest wins. A reader thread drains the socket
// as fast as datagrams come, so a flood costs the panel nothing but the
// newest record.
//
// A gauge's key event goes back to the simulator as one line of the protocol's
// input side (send), to the address the records come from, at the input port.
// The event's change is worked out from the simulator's latest values, except
// where the host sent a value within the timeout, which the simulator may not
// have reported yet: so steps faster than the simulator's records add up, and
// a value the simulator changed itself is respected once nothing is pending.
// Each input field carries the change's value for its variable, else the
// pending value, else the variable's latest value as fed.
//
// The feed is lost when no record has come for the timeout; the variables
// keep their last values, and a record arriving makes it live again. A line
// that is not a record is dropped and counted by its problem, never fatal.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/feed/feed_protocol.h"
#include "host/feed/feed_record.h"
#include "host/run/simulation.h"

class FeedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr double kDefaultFeedTimeout = 1.0;  // seconds without a record before the feed is lost

// Where a feed listens and answers: "flightgear:PORT" or "flightgear:PORT:INPUT_PORT".
struct FeedAddress {
  std::string bind = "127.0.0.1";  // the address it listens on
  int port = 0;                    // 0: any free port
  int input_port = 0;              // the simulator's input port; 0: port + 1
};
// Throws FeedError for anything but those forms with a port in 0..65535 and an
// input port in 1..65535, and for port 65535 without an input port (there is no
// port 65536). A port of 0 is the system's choice; its input port is checked
// when the feed opens on it.
FeedAddress parse_feed_address(const std::string& text);

struct FeedStatus {
  enum class State { Waiting, Live, Lost };
  State state = State::Waiting;          // Waiting: no record yet
  std::uint64_t records = 0;             // records taken
  std::uint64_t applied = 0;             // records handed to the simulation
  std::uint64_t last_applied = 0;        // the record handed last, by its count among those taken (0: none)
  std::uint64_t dropped = 0;             // lines or datagrams that were no record
  std::array<std::uint64_t, 4> dropped_by{};  // by RecordProblem
  std::uint64_t sent = 0;                // input lines sent
  std::uint64_t unsent = 0;              // changes with nowhere to go: no input side, or no simulator heard yet
  const char* last_unsent = nullptr;     // why the latest of them was not sent
  double since_record = 0;               // seconds since the newest record; 0 while waiting
};
const char* feed_state_text(FeedStatus::State state);  // "waiting", "live", "lost"

class SimulatorFeed {
 public:
  using Clock = std::chrono::steady_clock;
  // Called on the reader thread for every record taken, with its arrival time.
  using Listener = std::function<void(const FeedRecord& record, Clock::time_point arrival)>;

  // Opens the socket and starts the reader; throws FeedError when the address
  // cannot be bound, or the port bound is 65535 with no input port named.
  SimulatorFeed(FeedProtocol protocol, FeedAddress address, double timeout = kDefaultFeedTimeout,
                Listener listener = nullptr);
  ~SimulatorFeed();
  SimulatorFeed(const SimulatorFeed&) = delete;
  SimulatorFeed& operator=(const SimulatorFeed&) = delete;

  const FeedProtocol& protocol() const { return protocol_; }
  int port() const { return port_; }  // the port it listens on, once bound
  int input_port() const { return input_port_; }  // the simulator's port for input lines
  double timeout() const { return timeout_; }

  // Sets every variable of the newest record not yet applied; false when there is none.
  bool apply(Simulation& simulation);
  // Sends the key event's change to the simulator as one input line; false when
  // it changes nothing or could not go.
  bool send(KeyEvent event, const Simulation& simulation);
  // Routes the simulation's key events to the simulator from now on.
  void take_key_events(Simulation& simulation);

  FeedStatus status() const;
  // Blocks until a record has come, or the time has passed; whether one came.
  bool wait_for_record(double seconds) const;

 private:
  struct Reader;

  FeedProtocol protocol_;
  double timeout_;
  int port_ = 0;
  int input_port_ = 0;
  std::unique_ptr<Reader> reader_;

  mutable std::mutex send_mutex_;
  struct Sent {
    double value;
    Clock::time_point at;
  };
  std::vector<std::optional<Sent>> last_sent_;  // by input field
  std::uint64_t sent_ = 0;
  std::uint64_t unsent_ = 0;
  const char* last_unsent_ = nullptr;
};
