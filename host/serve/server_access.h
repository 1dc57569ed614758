#pragma once
// Who may use a running server, and the links it hands out. Every request's
// head passes the checks of host/access/access_gate.h against the role its
// route needs (server_routes.h), before its body is read or a push takes a
// place. With keys (a keys file, or keys made for the run), a request must
// present one; without, on loopback only, every request holds the workbench
// role and the other checks still hold. Safe from any thread.
#include <boost/asio/ip/address.hpp>
#include <boost/beast/http/message.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/access/access_gate.h"
#include "host/access/failed_tries.h"
#include "host/access/host_check.h"
#include "host/access/key_store.h"
#include "host/serve/request_target.h"

class ServerAccess;

struct AccessOptions {
  // Null: keys off, allowed only on loopback.
  std::shared_ptr<KeyStore> keys;
  std::vector<HostName> allowed_hosts;  // --allow-host
  // Told of the roles whose keys were replaced, from the page or another
  // process (to print the new links); on whichever thread replaced them.
  std::function<void(const ServerAccess& access, const std::vector<AccessRole>& roles)> replaced;
};

class ServerAccess {
 public:
  // For a server bound to `bound` on `port`. Throws std::runtime_error for
  // keys off on an address beyond loopback.
  ServerAccess(const AccessOptions& options, const boost::asio::ip::address& bound, int port);

  AccessDecision decide(const boost::beast::http::request_header<>& head, const RequestTarget& target,
                        const boost::asio::ip::address& client, AccessRole needed);
  bool keys_on() const { return keys_ != nullptr; }
  // Whether a page let in with the grant may stay: its key was not replaced since.
  bool still_good(const std::optional<AccessGrant>& grant) const;

  // The link a role's page opens, of panel N (from 1): the workbench at /N/,
  // a display or a view at /N/display (the first panel's at / and /display),
  // with the role's key when keys are on.
  std::string link(AccessRole role, std::size_t panel) const;

  // New keys for the roles (the workbench's button). Throws KeysFileError or FileWriteError.
  void rotate(std::span<const AccessRole> roles);
  // Now and then (the server's timer): the keys file read again if another
  // process replaced it, and this machine's addresses again. What was wrong
  // with the file, if anything.
  std::optional<std::string> refresh();

 private:
  std::shared_ptr<KeyStore> keys_;
  std::function<void(const ServerAccess&, const std::vector<AccessRole>&)> replaced_;
  HostCheck hosts_;
  FailedTries tries_;
  std::string cookie_name_;
  // The address other machines open this server at, which links begin with:
  // the address it is bound to, or for every address this machine's first
  // network address beyond loopback ("http://192.168.1.5:8080").
  std::string address_;
};

// Whether the address is this machine's alone: 127.0.0.0/8, ::1 (or "localhost").
bool is_loopback(const std::string& address);
