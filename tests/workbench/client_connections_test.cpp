// Who may hold the server's connections: each address its share, the other
// machines together all but the places kept for loopback, pushes fewer than
// connections. Played with addresses no test could connect from.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/serve/client_connections.h"

namespace {

// 6 connections, 4 of them for other machines, 3 to an address; 4 pushes, 3 for other machines, 2 to an address.
constexpr HttpLimits kFew{.connections = 6,
                          .connections_per_address = 3,
                          .connections_kept_for_loopback = 2,
                          .pushes = 4,
                          .pushes_per_address = 2,
                          .pushes_kept_for_loopback = 1};

// What a step does to the ledger: open a connection, turn one into a push, or close one.
enum class Act { connect, push, end };

// A scripted action of one client, with the bound it must run into. `client` is an address as
// text, so the cases can play machines the test could never connect from.
struct Step {
  Act act;
  const char* client;
  // Looked at for `connect` and `push` only; an `end` step has no outcome to compare.
  std::optional<ConnectionBound> met = std::nullopt;  // none: taken on
};

// Steps run in order against one ledger, so each expected bound depends on all the steps before
// it.
struct ConnectionCase {
  const char* name;
  std::vector<Step> steps;
};

// Connects, makes a push of the client's first plain connection, or ends its
// first connection, checking each outcome.
class Clients {
 public:
  void play(const Step& step) {
    const boost::asio::ip::address client = boost::asio::ip::make_address(step.client);
    switch (step.act) {
      case Act::connect: {
        // `admit` returns either the bound that was met or a ticket for the place taken.
        auto admitted = ledger_.admit(client, kFew);
        if (auto* met = std::get_if<ConnectionBound>(&admitted)) {
          // Also fails when the step expected to be taken on, as `met` is then empty.
          EXPECT_EQ(std::optional(*met), step.met);
          return;
        }
        EXPECT_EQ(std::nullopt, step.met);
        // The ticket is move-only in use here: it goes into `held_`, where it keeps the place
        // taken until the entry is erased.
        held_.push_back({client, false, std::get<ConnectionTicket>(std::move(admitted))});
        return;
      }
      case Act::push:
        for (Held& h : held_)
          if (h.client == client && !h.push) {
            EXPECT_EQ(ledger_.make_push(h.ticket, kFew), step.met);
            // A refused push stays marked as plain, so a later `push` step of the same client
            // picks it again.
            h.push = !step.met;
            return;
          }
        // Reached only when a case's script asks for something its earlier steps did not set up;
        // failing keeps such a mistake from passing unnoticed.
        ADD_FAILURE() << step.client << " holds no plain connection";
        return;
      case Act::end:
        for (auto h = held_.begin(); h != held_.end(); ++h)
          if (h->client == client) {
            // Destroying the ticket is what gives the place back, as the ledger is told nothing
            // else. The erase makes `h` invalid, so the loop must be left at once.
            held_.erase(h);
            return;
          }
        ADD_FAILURE() << step.client << " holds no connection";
    }
  }

 private:
  struct Held {
    boost::asio::ip::address client;
    bool push;
    ConnectionTicket ticket;
  };
  // Declared before `held_` so that it is destroyed after it: the remaining tickets give their
  // places back while the ledger still exists.
  ClientConnections ledger_;
  std::vector<Held> held_;
};

using B = ConnectionBound;

TEST(ClientConnections, EachBoundIsMetWhereItLies) {
  const std::vector<ConnectionCase> cases = {
      {"an address meets its share; another is taken on",
       {{Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1"},
        {Act::connect, "10.0.0.1", B::ConnectionsPerAddress}, {Act::connect, "10.0.0.2"}}},
      {"loopback has a share too",
       {{Act::connect, "127.0.0.1"}, {Act::connect, "127.0.0.1"}, {Act::connect, "127.0.0.1"},
        {Act::connect, "127.0.0.1", B::ConnectionsPerAddress}, {Act::connect, "127.0.0.2"}}},
      {"other machines leave the last places to loopback, which takes them",
       {{Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.2"},
        {Act::connect, "10.0.0.2", B::ConnectionsFromOtherMachines},
        {Act::connect, "10.0.0.3", B::ConnectionsFromOtherMachines}, {Act::connect, "127.0.0.1"},
        {Act::connect, "127.0.0.2"}, {Act::connect, "127.0.0.3", B::Connections}}},
      {"loopback in each of its forms is kept a place",
       {{Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.2"}, {Act::connect, "10.0.0.3"}, {Act::connect, "10.0.0.4"},
        {Act::connect, "::1"}, {Act::connect, "::ffff:127.0.0.5"}}},
      {"an IPv6 address of another machine is no loopback",
       {{Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.2"}, {Act::connect, "10.0.0.3"}, {Act::connect, "10.0.0.4"},
        {Act::connect, "fe80::1", B::ConnectionsFromOtherMachines},
        {Act::connect, "::ffff:10.0.0.5", B::ConnectionsFromOtherMachines}}},
      {"loopback fills the server; then everyone waits",
       {{Act::connect, "127.0.0.1"}, {Act::connect, "127.0.0.1"}, {Act::connect, "127.0.0.1"},
        {Act::connect, "127.0.0.2"}, {Act::connect, "127.0.0.2"}, {Act::connect, "127.0.0.2"},
        {Act::connect, "10.0.0.1", B::Connections}, {Act::connect, "127.0.0.3", B::Connections}}},
      {"an IPv4 client over IPv6 is the same client",
       {{Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1"}, {Act::connect, "::ffff:10.0.0.1"},
        {Act::connect, "::ffff:10.0.0.1", B::ConnectionsPerAddress},
        {Act::connect, "10.0.0.1", B::ConnectionsPerAddress}}},
      {"an ended connection gives its place back",
       {{Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1"}, {Act::end, "10.0.0.1"},
        {Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1", B::ConnectionsPerAddress}}},
      {"an address meets its share of pushes and still makes requests",
       {{Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1"}, {Act::push, "10.0.0.1"},
        {Act::push, "10.0.0.1"}, {Act::push, "10.0.0.1", B::PushesPerAddress}, {Act::connect, "10.0.0.2"},
        {Act::push, "10.0.0.2"}}},
      {"other machines' pushes leave the last to loopback, which takes them",
       {{Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.2"}, {Act::connect, "10.0.0.3"},
        {Act::connect, "127.0.0.1"}, {Act::connect, "127.0.0.2"}, {Act::push, "10.0.0.1"}, {Act::push, "10.0.0.1"},
        {Act::push, "10.0.0.2"}, {Act::push, "10.0.0.3", B::PushesFromOtherMachines}, {Act::push, "127.0.0.1"},
        {Act::push, "127.0.0.2", B::Pushes}}},
      {"an ended push gives back its place and its push's",
       {{Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1"}, {Act::connect, "10.0.0.1"}, {Act::push, "10.0.0.1"},
        {Act::push, "10.0.0.1"}, {Act::end, "10.0.0.1"}, {Act::connect, "10.0.0.1"}, {Act::push, "10.0.0.1"},
        {Act::push, "10.0.0.1", B::PushesPerAddress}}},
      {"a push refused stays a connection that holds its place",
       {{Act::connect, "127.0.0.1"}, {Act::connect, "127.0.0.1"}, {Act::connect, "127.0.0.1"},
        {Act::push, "127.0.0.1"}, {Act::push, "127.0.0.1"}, {Act::push, "127.0.0.1", B::PushesPerAddress},
        {Act::connect, "127.0.0.1", B::ConnectionsPerAddress}}},
  };
  for (const ConnectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh ledger for each case, so no places carry over.
    Clients clients;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      // Steps are counted from 1 in the trace, to match reading down the case's list.
      SCOPED_TRACE("step " + std::to_string(i + 1));
      clients.play(c.steps[i]);
    }
  }
}

}  // namespace
