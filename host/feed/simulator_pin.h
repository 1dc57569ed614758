#pragma once
// The one simulator a UDP feed listens to: the address given with the feed,
// else the first sender of a record, which holds the feed until the feed is
// lost. A datagram from anyone else is dropped as "another sender", and key
// events go to the simulator alone.
#include <boost/asio/ip/udp.hpp>

#include <optional>
#include <string>

inline constexpr const char* kAnotherSender = "another sender";

class SimulatorPin {
 public:
  using Endpoint = boost::asio::ip::udp::endpoint;

  // `given`: the simulator's address, from any of its ports; none: the first sender.
  explicit SimulatorPin(std::optional<boost::asio::ip::address> given = std::nullopt) : given_(given) {}

  // Whether a datagram from `from` may be read; `lost`: no record has come for the feed's timeout.
  bool admits(const Endpoint& from, bool lost) const {
    if (given_) return from.address() == *given_;
    return !held_ || from == *held_ || lost;
  }
  // A record came from `from`: it holds the feed.
  void hold(const Endpoint& from) { held_ = from; }
  // The simulator's address, once known: the given one, else the holder's.
  std::optional<boost::asio::ip::address> simulator() const {
    if (given_) return given_;
    if (held_) return held_->address();
    return std::nullopt;
  }

 private:
  std::optional<boost::asio::ip::address> given_;
  std::optional<Endpoint> held_;
};

// The address of a simulator named by a host name or an address; `whose` names
// it in errors ("the simulator's", "X-Plane's"). With the family of the socket
// that meets it, a name is looked up in that family and an address of the other
// is refused; without, a name's first IPv4 address is taken, else its first.
// Throws FeedError naming it.
boost::asio::ip::address resolve_simulator(const std::string& host, const std::string& whose,
                                           std::optional<boost::asio::ip::udp> family = std::nullopt);
