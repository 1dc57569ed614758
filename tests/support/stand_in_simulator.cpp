/*
 * Plays a simulator over UDP with two sockets on one address: one sends records to a port on
 * loopback, the other receives what is sent back. Both are bound in the constructor, so the input
 * port is known before anything is sent. Reads are bounded in time and give an empty string when
 * nothing came.
 */
#include "tests/support/stand_in_simulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace {

sockaddr_in at(const std::string& address, int port) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<std::uint16_t>(port));
  // inet_pton gives 1 only for a dotted IPv4 address; a host name such as "localhost" throws.
  if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1)
    throw std::invalid_argument("no IPv4 address: " + address);
  return where;
}

// Binds to the port on the address (0: any free one) and says which.
int bind_at(int socket_fd, const std::string& address, int port) {
  sockaddr_in where = at(address, port);
  if (bind(socket_fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0)
    throw std::runtime_error("cannot bind " + address + ":" + std::to_string(port));
  socklen_t size = sizeof where;
  // For port 0 the system has picked the port, and this is how it is learned.
  getsockname(socket_fd, reinterpret_cast<sockaddr*>(&where), &size);
  return ntohs(where.sin_port);
}

}  // namespace

StandInSimulator::StandInSimulator(const std::string& address, int input_port) {
  sender_ = socket(AF_INET, SOCK_DGRAM, 0);
  input_ = socket(AF_INET, SOCK_DGRAM, 0);
  bind_at(sender_, address, 0);
  input_port_ = bind_at(input_, address, input_port);
  // Two seconds, the longest a receive on the input socket waits.
  const timeval wait{2, 0};
  setsockopt(input_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
}

StandInSimulator::~StandInSimulator() {
  close(sender_);
  close(input_);
}

void StandInSimulator::send(int port, const std::string& datagram) const {
  const sockaddr_in to = at("127.0.0.1", port);
  sendto(sender_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

std::string StandInSimulator::next_input() const {
  char buffer[512];
  const ssize_t n = recv(input_, buffer, sizeof buffer, 0);
  // A timeout, an error and an empty datagram all give an empty string; a datagram over 512 bytes
  // is cut to that.
  return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
}

std::string StandInSimulator::input_within(double seconds) const {
  pollfd ready{input_, POLLIN, 0};
  // poll takes milliseconds, so 0.25 seconds become 250; it gives 0 when the time runs out.
  if (poll(&ready, 1, int(seconds * 1000)) != 1) return "";
  return next_input();
}

int StandInSimulator::free_port() {
  const int probe = socket(AF_INET, SOCK_DGRAM, 0);
  const int port = bind_at(probe, "127.0.0.1", 0);
  close(probe);
  return port;
}
