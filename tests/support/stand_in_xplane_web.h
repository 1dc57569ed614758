#pragma once
// X-Plane 12's web API as a stand-in on loopback, for the tests of the X-Plane
// feed, written from the API's documented messages:
//   GET /api/v2/datarefs?filter[name]=NAME  {"data":[{"id":…,"name":…,"value_type":…,"is_writable":…}]}, 404 unknown
//   GET /api/v2/commands?filter[name]=NAME  {"data":[{"id":…,"name":…,"description":…}]}, 404 unknown
//   a WebSocket at /api/v2 taking {"req_id":N,"type":…,"params":…} and answering each
//   {"type":"result","req_id":N,"success":…} (with "error_code" and "error_message" on failure):
//     dataref_subscribe_values {"datarefs":[{"id":…,"index":n}]}: then about 10 times a second
//       {"type":"dataref_update_values","data":{"ID": value or [values]}} with the values that changed
//       (the first with all of them): a number for a dataref that is one, the elements subscribed of an
//       array, or the whole array when none is named
//     dataref_set_values {"datarefs":[{"id":…,"value":…,"index":n}]}
//     command_set_is_active {"commands":[{"id":…,"is_active":true,"duration":0}]}
// Its ids hold until it restarts, when every connection is closed and every
// dataref and command takes a new id.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class StandInXPlaneWeb {
 public:
  StandInXPlaneWeb();  // on a free port of 127.0.0.1, as X-Plane on 8086
  ~StandInXPlaneWeb();
  StandInXPlaneWeb(const StandInXPlaneWeb&) = delete;
  StandInXPlaneWeb& operator=(const StandInXPlaneWeb&) = delete;

  int port() const;

  // A dataref it knows: "float", "double", "int", "float_array", "int_array" or "data".
  void define(const std::string& name, const std::string& value_type, bool writable, std::vector<double> values);
  void define_command(const std::string& name);
  void set(const std::string& name, double value, int index = 0);
  double value(const std::string& name, int index = 0) const;
  std::uint64_t id(const std::string& name) const;  // a dataref's or a command's, this session's
  // Its subscription fails, with an error, from now on.
  void refuse_subscription(const std::string& name);
  // Its lookup is answered 403, from now on.
  void refuse_lookup(const std::string& name);

  std::vector<std::string> commands() const;  // run, by name
  struct Write {
    std::string name;
    std::optional<int> index;
    double value;
  };
  std::vector<Write> writes() const;
  std::size_t lookups() const;        // REST lookups answered
  std::size_t subscriptions() const;  // subscriptions taken, over all connections
  std::size_t connections() const;    // WebSockets open now
  std::size_t sessions() const;       // its restarts, plus one
  // Sends text as it is to every open WebSocket.
  void push_raw(const std::string& text);
  // Closes every connection; every dataref and command takes a new id.
  void restart();
  // Closes every connection and takes no more, as X-Plane quit; start() listens again on the same port.
  void stop();
  void start();

  // Waits up to five seconds for the condition; whether it held.
  bool wait_until(const std::function<bool()>& condition) const;

 private:
  struct Server;
  std::unique_ptr<Server> server_;
};
