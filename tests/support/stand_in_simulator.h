#pragma once
// A simulator's two UDP sockets on loopback, for the tests of the live feed:
// one sends records to the host, one takes the host's input lines on a port of
// its own.
#include <string>

class StandInSimulator {
 public:
  StandInSimulator();
  ~StandInSimulator();
  StandInSimulator(const StandInSimulator&) = delete;
  StandInSimulator& operator=(const StandInSimulator&) = delete;

  int input_port() const { return input_port_; }

  void send(int port, const std::string& datagram) const;
  // The next input line the host sent; empty after two seconds without one.
  std::string next_input() const;

  // A loopback UDP port nobody listens on now, for a host process to take.
  static int free_port();

 private:
  int sender_ = -1;
  int input_ = -1;
  int input_port_ = 0;
};
