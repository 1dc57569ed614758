#pragma once
// A live feed from FlightGear over UDP: it listens for the records the
// protocol's output side describes, keeps the newest whole record, and hands
// it to the simulation when the panel's round asks (apply), so a record is
// never half applied and the newest wins. A reader thread drains the socket
// as fast as datagrams come, so a flood costs the panel nothing but the
// newest record.
//
// It listens to one simulator: the address given with the feed, else the
// first sender of a record, which holds the feed until the feed is lost;
// datagrams from anyone else are dropped as "another sender".
//
// A gauge's key event goes back to the simulator as one line of the protocol's
// input side (send), to the simulator's address, at the input port.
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
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/feed/feed.h"
#include "host/feed/feed_protocol.h"
#include "host/feed/feed_record.h"
#include "host/feed/send_tally.h"

// Where a FlightGear feed listens and answers: "flightgear:PORT",
// "flightgear:PORT:INPUT_PORT", either with "@HOST" after it.
struct FlightGearAddress {
  std::string bind = kLoopbackAddress;  // the address it listens on
  int port = 0;                    // 0: any free port
  int input_port = 0;              // the simulator's input port; 0: port + 1
  std::string simulator;           // the simulator's host, the only sender heard; empty: the first sender
};
// Throws FeedError for anything but those forms with a port in 0..65535 and an
// input port in 1..65535, and for port 65535 without an input port (there is no
// port 65536). A port of 0 is the system's choice; its input port is checked
// when the feed opens on it.
FlightGearAddress parse_flightgear_address(const std::string& text);

class FlightGearFeed final : public Feed {
 public:
  // Opens the socket and starts the reader; throws FeedError when the address
  // cannot be bound, the simulator's host cannot be found, or the port bound is
  // 65535 with no input port named.
  FlightGearFeed(FeedProtocol protocol, FlightGearAddress address, double timeout = kDefaultFeedTimeout,
                 Listener listener = nullptr);
  ~FlightGearFeed() override;
  FlightGearFeed(const FlightGearFeed&) = delete;
  FlightGearFeed& operator=(const FlightGearFeed&) = delete;

  const FeedProtocol& protocol() const { return protocol_; }
  int port() const { return description_.port; }  // the port it listens on, once bound
  int input_port() const { return input_port_; }  // the simulator's port for input lines

  const FeedDescription& description() const override { return description_; }
  const std::vector<FeedField>& fields() const override;
  bool apply(Simulation& simulation) override;
  // Sends the key event's change to the simulator as one input line; false when
  // it changes nothing or could not go.
  bool send(KeyEvent event, const Simulation& simulation);
  void take_key_events(Simulation& simulation) override;
  FeedStatus status() const override;
  bool wait_for_record(double seconds) const override;

 private:
  struct Reader;

  FeedProtocol protocol_;
  FeedDescription description_;
  int input_port_ = 0;
  std::unique_ptr<Reader> reader_;

  mutable std::mutex send_mutex_;
  struct Sent {
    double value;
    Clock::time_point at;
  };
  std::vector<std::optional<Sent>> last_sent_;  // by input field
  SendTally tally_;
};
