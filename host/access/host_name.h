#pragma once
// A host as a request's `Host` header, an `Origin` or `--allow-host` names it:
// a DNS name or an IP address, and a port if one is given ("example.local",
// "192.168.1.20:8080", "[::1]:8080"). Names are compared without regard to
// case or a final dot; addresses as addresses ("[::ffff:127.0.0.1]" is
// 127.0.0.1).
#include <boost/asio/ip/address.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kHostTextLimit = 300;

struct HostName {
  std::string name;  // lower case, without a final dot; an IPv6 address without its brackets
  std::optional<boost::asio::ip::address> address;  // when it is one
  std::optional<std::uint16_t> port;

  // As it stands in a URL: "[::1]:8080".
  std::string text() const;
  bool same_host(const HostName& other) const;
};

// The address, or the IPv4 address an IPv4-mapped IPv6 one holds ("::ffff:127.0.0.1" is 127.0.0.1).
boost::asio::ip::address unmapped(const boost::asio::ip::address& address);

// Nullopt for text that is no host (nothing, a character no host name holds,
// an IPv6 address without brackets or a zone, a port of no number or past
// 65535, or text longer than kHostTextLimit).
std::optional<HostName> read_host_name(std::string_view text);
