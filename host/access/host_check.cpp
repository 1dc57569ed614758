/*
 * Decides whether the Host of a request names this server. The constructor works out the machine's
 * names once, and refresh_addresses replaces the address list as a whole; check() parses the
 * header and compares it with both, with loopback and with the allowed names. Only the address
 * list changes after construction, so only it is under the mutex. Both sides of a comparison are
 * in the form read_host_name gives: lower case, with mapped IPv4 addresses turned into plain ones.
 */
#include "host/access/host_check.h"

#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace {

namespace ip = boost::asio::ip;

// An address is judged as an address; the name is looked at only when there is none.
bool is_loopback(const HostName& host) {
  if (host.address) return host.address->is_loopback();
  return host.name == "localhost" || host.name.ends_with(".localhost");
}

bool is_every_address(const ip::address& bound) { return bound.is_unspecified(); }

}  // namespace

std::vector<ip::address> interface_addresses() {
  std::vector<ip::address> found;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return found;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // getifaddrs may list an interface without an address.
    if (entry->ifa_addr == nullptr) continue;
    if (entry->ifa_addr->sa_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
      // The bytes are copied in network order, which is the order address_v4 takes them in.
      std::array<unsigned char, 4> bytes{};
      std::memcpy(bytes.data(), &in->sin_addr, bytes.size());
      found.emplace_back(ip::address_v4(bytes));
    } else if (entry->ifa_addr->sa_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
      std::array<unsigned char, 16> bytes{};
      std::memcpy(bytes.data(), &in6->sin6_addr, bytes.size());
      found.emplace_back(ip::address_v6(bytes));
    }
  }
  ::freeifaddrs(list);
  return found;
}

std::string machine_name() {
  std::array<char, 256> name{};
  // One byte less than the array is offered, so the last zero stays as the end even if the name is
  // cut.
  if (::gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

HostName read_allowed_host(std::string_view text) {
  const std::optional<HostName> host = read_host_name(text);
  if (!host)
    throw std::invalid_argument("--allow-host " + std::string(text.substr(0, kHostTextLimit)) +
                                ": no host name or address (a name such as proxy.example, or NAME:PORT)");
  return *host;
}

HostCheck::HostCheck(HostCheckSettings settings) : settings_(std::move(settings)) {
  // A machine name that is empty or cannot be read leaves `names_` empty; the other ways to match
  // still work.
  if (const std::optional<HostName> own = read_host_name(settings_.machine)) {
    // "panel.example.net" gives "panel.example.net", "panel" and "panel.local". Without a dot the
    // first label is the whole name.
    const std::string first = own->name.substr(0, own->name.find('.'));
    names_ = {own->name, first, first + ".local"};
  }
  refresh_addresses();
}

void HostCheck::refresh_addresses() {
  // When bound to one address there is no list to keep: is_this_server compares with that address
  // itself.
  if (!is_every_address(settings_.bound)) return;
  // The interfaces are read before the lock is taken, so a check running meanwhile waits only for
  // the swap.
  std::vector<ip::address> found = settings_.machine_addresses();
  // Asio holds a mapped address and its plain IPv4 form to be unequal, and the Host's address has
  // been unmapped already.
  for (ip::address& address : found) address = unmapped(address);
  const std::lock_guard lock(mutex_);
  addresses_ = std::move(found);
}

bool HostCheck::is_this_server(const HostName& host) const {
  if (is_loopback(host)) return true;
  // Tried before the split into names and addresses, as --allow-host may give either.
  for (const HostName& allowed : settings_.allowed)
    if (allowed.same_host(host)) return true;
  if (!host.address) return names_.count(host.name) != 0;
  if (!is_every_address(settings_.bound)) return unmapped(settings_.bound) == *host.address;
  const std::lock_guard lock(mutex_);
  return std::find(addresses_.begin(), addresses_.end(), *host.address) != addresses_.end();
}

std::variant<HostName, HostCheck::Refusal> HostCheck::check(std::optional<std::string_view> host_header) const {
  // Missing or unreadable is 400; readable but not this server's is 403.
  if (!host_header || host_header->empty())
    return Refusal{400, "the request names no Host; this server answers only requests that name it"};
  const std::optional<HostName> host = read_host_name(*host_header);
  if (!host) return Refusal{400, "the request's Host header is no host name or address"};
  if (is_this_server(*host)) return *host;
  return Refusal{403, "this server does not answer to the name " + host->name +
                          ", which may be another site's; to reach it by that name (a reverse proxy's, or a name on "
                          "your network), start it with --allow-host " + host->name};
}
