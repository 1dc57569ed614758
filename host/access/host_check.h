#pragma once
// The `Host` a request names must be this server, so that a page of another
// site whose name was pointed at this machine (DNS rebinding) is refused:
// loopback names and addresses (localhost, *.localhost, 127.0.0.0/8, [::1]),
// the address the server is bound to (when bound to 0.0.0.0 or ::, every
// address of this machine's interfaces), this machine's own name (as
// gethostname(2) gives it, its first label, and that with ".local"), and the
// names given with `--allow-host NAME` (a reverse proxy's, or a name of the
// network). The port is not compared: a name alone decides where a browser
// sends a request. Safe from any thread.
#include <boost/asio/ip/address.hpp>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/access/host_name.h"

// Every address of this machine's interfaces (getifaddrs(3)); none when it fails.
std::vector<boost::asio::ip::address> interface_addresses();
// This machine's own name (gethostname(2)), as it is given; empty when it has none.
std::string machine_name();

// `--allow-host` as given ("proxy.example", "proxy.example:443"); throws
// std::invalid_argument saying what is wrong.
HostName read_allowed_host(std::string_view text);

struct HostCheckSettings {
  boost::asio::ip::address bound;     // the address the server listens on
  std::vector<HostName> allowed;      // from --allow-host
  std::string machine = machine_name();
  std::function<std::vector<boost::asio::ip::address>()> machine_addresses = interface_addresses;
};

class HostCheck {
 public:
  explicit HostCheck(HostCheckSettings settings);

  // The host the request names, when it is this server's; else why not, for a
  // 403 (400 for a Host that is missing or cannot be read, `bad_request`).
  struct Refusal {
    int status;
    std::string message;
  };
  std::variant<HostName, Refusal> check(std::optional<std::string_view> host_header) const;

  const std::vector<HostName>& allowed() const { return settings_.allowed; }
  // Reads this machine's addresses again (they change as networks come and go);
  // the server calls it now and then when bound to every address.
  void refresh_addresses();

 private:
  bool is_this_server(const HostName& host) const;

  HostCheckSettings settings_;
  std::set<std::string> names_;  // the machine's names, lower case
  mutable std::mutex mutex_;
  std::vector<boost::asio::ip::address> addresses_;  // when bound to every address
};
