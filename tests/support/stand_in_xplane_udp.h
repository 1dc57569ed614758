#pragma once
// X-Plane's UDP interface as a stand-in on loopback, for the tests of the
// X-Plane feed, written from X-Plane's documented packet layouts (every number
// little-endian):
//   subscribe   "RREF\0", int32 frequency (0 stops it), int32 index, path in 400 bytes with NULs: 413 bytes
//   reply       "RREF,", then {int32 index, float32 value} pairs, to the address the subscription came from
//   write       "DREF\0", float32 value, path in 500 bytes with NULs: 509 bytes
//   command     "CMND\0", the command's path, NUL-terminated
// It answers each subscription at its frequency with the dataref's value (0
// for one it was never given), takes writes and commands, and can forget its
// subscriptions, as X-Plane restarted does, or fall silent.
#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class StandInXPlaneUdp {
 public:
  // Listens on a free port of a loopback address, as X-Plane on 49000.
  explicit StandInXPlaneUdp(const std::string& address = "127.0.0.1");
  ~StandInXPlaneUdp();
  StandInXPlaneUdp(const StandInXPlaneUdp&) = delete;
  StandInXPlaneUdp& operator=(const StandInXPlaneUdp&) = delete;

  int port() const { return port_; }

  // A dataref's value by its path ("name" or "name[i]").
  void set(const std::string& path, float value);
  float value(const std::string& path) const;

  struct Subscription {
    int frequency;
    int index;
    std::string path;
    int reply_port;  // where its replies go
  };
  std::vector<Subscription> subscriptions() const;
  std::size_t subscribe_packets() const;  // every one taken, frequency 0 too
  std::vector<std::string> commands() const;
  struct Write {
    std::string path;
    float value;
  };
  std::vector<Write> writes() const;
  // Packets of a size or header none of the layouts has.
  std::size_t unread_packets() const;

  // Called on the stand-in's thread for every command, after it is logged.
  void on_command(std::function<void(const std::string& command)> act);
  // X-Plane restarted: no subscription is left.
  void forget_subscriptions();
  // One subscription lost, by its path.
  void forget_subscription(const std::string& path);
  // Silent: no replies, though subscriptions are kept.
  void silence(bool silent) { silent_ = silent; }
  // A datagram from its own socket to 127.0.0.1:port.
  void send_raw(int port, const std::string& bytes) const;

  // Waits up to five seconds for the condition, checked as packets come; whether it held.
  bool wait_until(const std::function<bool()>& condition) const;

 private:
  void run();
  void take(const std::string& packet, const sockaddr_in& from);
  void reply_due();

  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> silent_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  struct Subscribed {
    Subscription subscription;
    sockaddr_in to;
    double next_due;  // seconds on the stand-in's clock
  };
  std::vector<Subscribed> subscribed_;
  std::map<std::string, float> values_;
  std::vector<std::string> commands_;
  std::vector<Write> writes_;
  std::size_t subscribe_packets_ = 0;
  std::size_t unread_ = 0;
  std::function<void(const std::string&)> on_command_;
  std::thread thread_;
};
