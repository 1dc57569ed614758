/*
 * Reads a host with an optional port into one normal form, so that two spellings of the same host
 * compare equal. Names are lower-cased and lose a final dot, addresses are parsed, unmapped and
 * written out again by Asio. Parsing goes in two branches, bracketed and plain, which both leave
 * the text after the host in `rest` for the shared port step.
 */
#include "host/access/host_name.h"

#include <cctype>

namespace {

std::optional<boost::asio::ip::address> address_of(const std::string& text) {
  // The overload with an error code does not throw, so a text that is no address is an ordinary
  // result here.
  boost::system::error_code error;
  const boost::asio::ip::address address = boost::asio::ip::make_address(text, error);
  if (error) return std::nullopt;
  return unmapped(address);
}

bool is_name_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_'; }

std::optional<std::uint16_t> port_of(std::string_view text) {
  // At most five digits, so the sum cannot overflow: 99999 is the largest, and 65536 and up are
  // refused below.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned port = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + unsigned(c - '0');
  }
  if (port > 65535) return std::nullopt;
  return std::uint16_t(port);
}

}  // namespace

boost::asio::ip::address unmapped(const boost::asio::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
  return address;
}

std::string HostName::text() const {
  // An IPv6 address gets its brackets back, or its colons would run into the port's: "::1" with
  // port 8080 is "[::1]:8080".
  std::string out = address && address->is_v6() ? "[" + name + "]" : name;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

bool HostName::same_host(const HostName& other) const {
  // If only one side is an address the optionals differ, so a name never equals an address. Ports
  // are not compared.
  if (address || other.address) return address == other.address;
  return name == other.name;
}

std::optional<HostName> read_host_name(std::string_view text) {
  if (text.empty() || text.size() > kHostTextLimit) return std::nullopt;
  HostName host;
  std::string_view rest;
  if (text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string inside(text.substr(1, close - 1));
    // Zones ("%eth0") name an interface of the client, not this server.
    if (inside.find('%') != std::string::npos) return std::nullopt;
    host.address = address_of(inside);
    if (!host.address || inside.find(':') == std::string::npos) return std::nullopt;
    rest = text.substr(close + 1);
  } else {
    // Cuts at the first colon, so an IPv6 address without brackets fails: it leaves an empty name,
    // or a port with a colon in it.
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    if (name.empty()) return std::nullopt;
    for (const char c : name)
      if (!is_name_character(c)) return std::nullopt;
    host.name.reserve(name.size());
    for (const char c : name) host.name.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    // Refuses an empty label. This comes before the final dot is dropped, so "panel.." is refused
    // while "panel." becomes "panel".
    if (host.name.front() == '.' || host.name.find("..") != std::string::npos) return std::nullopt;
    if (host.name.back() == '.') host.name.pop_back();
    if (host.name.empty()) return std::nullopt;
    // A plain name may be an IPv4 address; if it does not parse as one it stays a name.
    host.address = address_of(host.name);
    rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
  }
  if (!rest.empty()) {
    // After a bracketed address only a port may follow, so "[::1]x" is refused.
    if (rest.front() != ':') return std::nullopt;
    // "host:" has an empty port, which is no port.
    if (rest.size() > 1) {
      host.port = port_of(rest.substr(1));
      if (!host.port) return std::nullopt;
    }
  }
  // Gives the address one spelling, "[0:0:0:0:0:0:0:1]" becoming "::1". In the bracketed branch
  // this is the only place that sets the name.
  if (host.address) host.name = host.address->to_string();
  return host;
}
