/*
 * Counts connections and pushes in three ways, by client address, for all other machines together
 * and in total, under one mutex. admit raises the connection counts and returns a ticket;
 * make_push raises the push counts and marks that ticket. When the ticket is destroyed or assigned
 * over, give_back lowers what it had raised, so a push still counts as a connection throughout.
 * Tickets point to the ledger, which must stay in place and outlive them.
 */
#include "host/serve/client_connections.h"

#include <cassert>
#include <utility>

#include "host/access/host_name.h"

namespace {

// Unsigned subtraction would wrap to a huge bound: 100 with 8 kept gives 92, but 4 with 8 kept
// gives 0, leaving other machines no place.
std::size_t less_kept(std::size_t all, std::size_t kept) { return all > kept ? all - kept : 0; }

}  // namespace

// The numbers are right only if these are the limits the bound was met under.
std::string bound_message(ConnectionBound bound, const HttpLimits& limits) {
  const auto said = [](std::size_t n) { return std::to_string(n); };
  switch (bound) {
    case ConnectionBound::Connections:
      return "the server holds " + said(limits.connections) + " connections, its most";
    case ConnectionBound::ConnectionsPerAddress:
      return "this address holds " + said(limits.connections_per_address) + " connections, the most one address may";
    case ConnectionBound::ConnectionsFromOtherMachines:
      return "other machines hold " + said(less_kept(limits.connections, limits.connections_kept_for_loopback)) +
             " connections, the most they may; the rest are kept for the server's own machine";
    case ConnectionBound::Pushes:
      return "the server holds " + said(limits.pushes) + " pushes, its most";
    case ConnectionBound::PushesPerAddress:
      return "this address holds " + said(limits.pushes_per_address) + " pushes, the most one address may";
    case ConnectionBound::PushesFromOtherMachines:
      return "other machines hold " + said(less_kept(limits.pushes, limits.pushes_kept_for_loopback)) +
             " pushes, the most they may; the rest are kept for the server's own machine";
  }
  return "the server holds its most connections";
}

ConnectionTicket::ConnectionTicket(ClientConnections& ledger, const boost::asio::ip::address& client)
    : ledger_(&ledger), client_(client) {}

// Emptying the other ticket keeps the place counted once: its destructor then has nothing to give
// back.
ConnectionTicket::ConnectionTicket(ConnectionTicket&& other) noexcept
    : ledger_(std::exchange(other.ledger_, nullptr)), client_(other.client_), push_(other.push_) {}

ConnectionTicket& ConnectionTicket::operator=(ConnectionTicket&& other) noexcept {
  // Without this test, moving a ticket onto itself would give up its place.
  if (this != &other) {
    // The place held until now goes back first; overwriting it would leave its counts raised for
    // good.
    give_back();
    ledger_ = std::exchange(other.ledger_, nullptr);
    client_ = other.client_;
    push_ = other.push_;
  }
  return *this;
}

ConnectionTicket::~ConnectionTicket() { give_back(); }

void ConnectionTicket::give_back() {
  // A null ledger marks a ticket that is empty or already given back, so a second call does
  // nothing.
  if (ledger_ != nullptr) ledger_->give_back(*this);
  ledger_ = nullptr;
}

std::variant<ConnectionTicket, ConnectionBound> ClientConnections::admit(const boost::asio::ip::address& address,
                                                                         const HttpLimits& limits) {
  // An IPv4 client reaching an IPv6 socket comes as ::ffff:a.b.c.d: the same client.
  const boost::asio::ip::address client = unmapped(address);
  const bool other_machine = !client.is_loopback();
  const std::lock_guard lock(mutex_);
  // Uses find, not operator[], so a refused address leaves no entry in the map. Every bound is
  // tested before a count is raised.
  const auto held = by_client_.find(client);
  // The client's own bound first: it is the one the client can do something about.
  if (held != by_client_.end() && held->second.connections >= limits.connections_per_address)
    return ConnectionBound::ConnectionsPerAddress;
  if (other_machine &&
      from_other_machines_.connections >= less_kept(limits.connections, limits.connections_kept_for_loopback))
    return ConnectionBound::ConnectionsFromOtherMachines;
  // With 100 connections and 8 kept, other machines stop at 92 while loopback can go on to 100.
  if (all_.connections >= limits.connections) return ConnectionBound::Connections;
  ++by_client_[client].connections;
  ++all_.connections;
  if (other_machine) ++from_other_machines_.connections;
  return ConnectionTicket(*this, client);
}

std::optional<ConnectionBound> ClientConnections::make_push(ConnectionTicket& ticket, const HttpLimits& limits) {
  assert(ticket.ledger_ == this);
  // Already a push: reported as success without counting it twice.
  if (ticket.push_) return std::nullopt;
  const bool other_machine = !ticket.client_.is_loopback();
  const std::lock_guard lock(mutex_);
  // The entry exists as long as the address has a live ticket; at() would throw if it did not.
  Held& held = by_client_.at(ticket.client_);
  if (held.pushes >= limits.pushes_per_address) return ConnectionBound::PushesPerAddress;
  if (other_machine && from_other_machines_.pushes >= less_kept(limits.pushes, limits.pushes_kept_for_loopback))
    return ConnectionBound::PushesFromOtherMachines;
  if (all_.pushes >= limits.pushes) return ConnectionBound::Pushes;
  ++held.pushes;
  ++all_.pushes;
  if (other_machine) ++from_other_machines_.pushes;
  // Set once the counts are raised, as it tells give_back to lower them.
  ticket.push_ = true;
  return std::nullopt;
}

void ClientConnections::give_back(const ConnectionTicket& ticket) {
  const bool other_machine = !ticket.client_.is_loopback();
  const std::size_t push = ticket.push_ ? 1 : 0;
  const std::lock_guard lock(mutex_);
  const auto held = by_client_.find(ticket.client_);
  if (held == by_client_.end()) return;
  held->second.pushes -= push;
  // Comes after the pushes are lowered, because erasing ends the entry's life. Dropping entries at
  // zero keeps the map from growing with every address ever seen.
  if (--held->second.connections == 0) by_client_.erase(held);
  all_.pushes -= push;
  --all_.connections;
  if (other_machine) {
    from_other_machines_.pushes -= push;
    --from_other_machines_.connections;
  }
}
