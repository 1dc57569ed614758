/*
 * Gathers what an access decision needs, builds the links handed out and replaces keys. Keys may
 * change through rotate or through refresh, which rereads their file; both report the roles
 * concerned through replaced_.
 */
#include "host/serve/server_access.h"

#include <stdexcept>

#include "host/access/access_request.h"
#include "host/feed/feed.h"
#include "host/access/request_credentials.h"

namespace asio = boost::asio;

// Only "localhost" is known by name; any other text must parse as an address, and nothing is
// looked up.
bool is_loopback(const std::string& address) {
  if (address == "localhost") return true;
  boost::system::error_code error;
  const asio::ip::address parsed = asio::ip::make_address(address, error);
  return !error && parsed.is_loopback();
}

namespace {

// Where other machines reach a server bound to `bound`.
std::string reachable_address(const asio::ip::address& bound, int port) {
  asio::ip::address shown = bound;
  // An unspecified address cannot be opened from elsewhere, so the first IPv4 address beyond
  // loopback stands in for it, or loopback itself if there is none.
  if (bound.is_unspecified()) {
    shown = asio::ip::make_address(kLoopbackAddress);
    for (const asio::ip::address& a : interface_addresses())
      if (a.is_v4() && !a.is_loopback()) {
        shown = a;
        break;
      }
  }
  const std::string host = shown.is_v6() ? "[" + shown.to_string() + "]" : shown.to_string();
  return "http://" + host + ":" + std::to_string(port);
}

}  // namespace

ServerAccess::ServerAccess(const AccessOptions& options, const asio::ip::address& bound, int port)
    : keys_(options.keys), replaced_(options.replaced), hosts_(HostCheckSettings{bound, options.allowed_hosts}), cookie_name_(key_cookie_name(port)),
      address_(reachable_address(bound, port)) {
  if (!keys_ && !bound.is_loopback())
    throw std::runtime_error("a server on " + bound.to_string() +
                             ", beyond this machine, needs keys: every request must present one");
}

AccessDecision ServerAccess::decide(const boost::beast::http::request_header<>& head, const RequestTarget& target,
                                    const asio::ip::address& client, AccessRole needed) {
  std::optional<std::string_view> link_key;
  // link_key is a view into the target's query, so the target must outlive the decision.
  if (const auto found = target.query.find("key"); found != target.query.end()) link_key = found->second;
  return decide_access(access_request(head, target.path, link_key), client, needed,
                       {&hosts_, keys_.get(), &tries_, cookie_name_}, FailedTries::Clock::now());
}

bool ServerAccess::still_good(const std::optional<AccessGrant>& grant) const {
  return !keys_ || !grant || keys_->still_good(*grant);
}

std::string ServerAccess::link(AccessRole role, std::size_t panel) const {
  // The first panel's pages are also at the server's own /.
  std::string link = address_ + (panel == 1 ? "/" : "/" + std::to_string(panel) + "/");
  if (role != AccessRole::Workbench) link += "display";
  if (keys_) link += "?key=" + keys_->keys().of(role);
  return link;
}

void ServerAccess::rotate(std::span<const AccessRole> roles) {
  // Needs keys on, since keys_ is used unchecked; the share route asks keys_on first.
  const std::vector<AccessRole> rotated = keys_->rotate(roles);
  if (replaced_ && !rotated.empty()) replaced_(*this, rotated);
}

std::optional<std::string> ServerAccess::refresh() {
  hosts_.refresh_addresses();
  // Keys without a path have no file to reread, but the addresses above are refreshed either way.
  if (!keys_ || keys_->path().empty()) return std::nullopt;
  KeyStore::Reload reload = keys_->reload_if_changed();
  if (replaced_ && !reload.rotated.empty()) replaced_(*this, reload.rotated);
  return std::move(reload.problem);
}
