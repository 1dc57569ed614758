/*
 * Opens two IPv4 datagram sockets, one for sending and one bound to a port the system picks, and
 * closes both on destruction. The constructor settles the input port, so input_port() can be
 * passed on before next_input() waits for a line.
 */
#include "tests/support/stand_in_simulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>

namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Binds to any free loopback port and says which.
int bind_any(int socket_fd) {
  // Port 0 asks the system to choose; getsockname then reads the choice back.
  sockaddr_in address = loopback(0);
  bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

}  // namespace

StandInSimulator::StandInSimulator() {
  sender_ = socket(AF_INET, SOCK_DGRAM, 0);
  input_ = socket(AF_INET, SOCK_DGRAM, 0);
  input_port_ = bind_any(input_);
  const timeval wait{2, 0};
  setsockopt(input_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
}

StandInSimulator::~StandInSimulator() {
  close(sender_);
  close(input_);
}

void StandInSimulator::send(int port, const std::string& datagram) const {
  const sockaddr_in to = loopback(port);
  sendto(sender_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

std::string StandInSimulator::next_input() const {
  char buffer[512];
  const ssize_t n = recv(input_, buffer, sizeof buffer, 0);
  // A timeout gives -1, which becomes an empty string; a datagram beyond 512 bytes is cut to the
  // buffer.
  return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
}

int StandInSimulator::free_port() {
  const int probe = socket(AF_INET, SOCK_DGRAM, 0);
  const int port = bind_any(probe);
  // Closing releases the port so that another process can bind it.
  close(probe);
  return port;
}
