#pragma once
// A simulator's two UDP sockets on loopback, for the tests of the live feed:
// one sends records to the host, one takes the host's input lines on a port of
// its own. Each lies on a loopback address of its choosing (127.0.0.1 unless
// told), so two of them are two machines to the feed.
#include <string>

class StandInSimulator {
 public:
  // `address`: a loopback address (127.x.y.z); `input_port`: 0 for any free one.
  explicit StandInSimulator(const std::string& address = "127.0.0.1", int input_port = 0);
  ~StandInSimulator();
  StandInSimulator(const StandInSimulator&) = delete;
  StandInSimulator& operator=(const StandInSimulator&) = delete;

  int input_port() const { return input_port_; }

  // To a port on 127.0.0.1, where the feeds listen.
  void send(int port, const std::string& datagram) const;
  // The next input line the host sent; empty after two seconds without one.
  std::string next_input() const;
  // The same, after a fraction of a second: for a line that should not come.
  std::string input_within(double seconds) const;

  // A loopback UDP port nobody listens on now, for a host process to take.
  static int free_port();

 private:
  int sender_ = -1;
  int input_ = -1;
  int input_port_ = 0;
};
