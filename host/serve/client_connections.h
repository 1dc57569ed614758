#pragma once
// Who holds the server's connections, counted by client address against the
// bounds of HttpLimits, so that no one client can hold them all: an address
// holds at most its share, the other machines together leave the last places
// to loopback, and pushes leave room for requests. A connection holds its place
// by a ticket that gives it back when the connection ends. Safe from any thread.
#include <boost/asio/ip/address.hpp>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "host/serve/http_limits.h"

// The bound a new connection or push met, one for each count of HttpLimits.
enum class ConnectionBound {
  Connections,
  ConnectionsPerAddress,
  ConnectionsFromOtherMachines,
  Pushes,
  PushesPerAddress,
  PushesFromOtherMachines,
};

// The bound with its number, as a refusal says it.
std::string bound_message(ConnectionBound bound, const HttpLimits& limits);

class ClientConnections;

// One connection's place, given back when the ticket ends. Empty once moved from.
class ConnectionTicket {
 public:
  ConnectionTicket() = default;
  ConnectionTicket(ConnectionTicket&& other) noexcept;
  ConnectionTicket& operator=(ConnectionTicket&& other) noexcept;
  ConnectionTicket(const ConnectionTicket&) = delete;
  ConnectionTicket& operator=(const ConnectionTicket&) = delete;
  ~ConnectionTicket();

 private:
  friend class ClientConnections;
  ConnectionTicket(ClientConnections& ledger, const boost::asio::ip::address& client);
  void give_back();

  ClientConnections* ledger_ = nullptr;
  boost::asio::ip::address client_;
  bool push_ = false;
};

class ClientConnections {
 public:
  // A new connection from `client`: its ticket, or the first bound it meets.
  std::variant<ConnectionTicket, ConnectionBound> admit(const boost::asio::ip::address& client,
                                                        const HttpLimits& limits);
  // The connection of a ticket this gave becomes a push; or the bound it meets, the ticket left as it was.
  std::optional<ConnectionBound> make_push(ConnectionTicket& ticket, const HttpLimits& limits);

 private:
  friend class ConnectionTicket;
  struct Held {
    std::size_t connections = 0;
    std::size_t pushes = 0;
  };
  void give_back(const ConnectionTicket& ticket);

  std::mutex mutex_;
  Held all_;
  Held from_other_machines_;
  std::map<boost::asio::ip::address, Held> by_client_;  // only clients holding a connection
};
