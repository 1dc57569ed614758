/*
 * Turns a host name or address text into one IP address: a literal address is parsed and returned
 * without a lookup, anything else goes through the system's resolver, and either way a failure
 * ends as a FeedError.
 */
#include "host/feed/simulator_pin.h"

#include <boost/asio/io_context.hpp>

#include "host/feed/feed.h"

namespace asio = boost::asio;
using asio::ip::udp;

asio::ip::address resolve_simulator(const std::string& host, const std::string& whose, std::optional<udp> family) {
  boost::system::error_code error;
  const asio::ip::address address = asio::ip::make_address(host, error);
  if (!error) {
    if (family && (*family == udp::v4()) != address.is_v4())
      throw FeedError("feed: " + whose + " address " + host + " is not of the family the feed listens on (" +
                      (*family == udp::v4() ? "IPv4" : "IPv6") + ")");
    return address;
  }
  asio::io_context io;
  udp::resolver resolver(io);
  // This call blocks until the lookup ends. The service is left empty because only the address of
  // the answer is used, not its port.
  const udp::resolver::results_type found =
      family ? resolver.resolve(*family, host, "", error) : resolver.resolve(host, "", error);
  if (error || found.empty())
    throw FeedError("feed: cannot find " + whose + " host '" + host + "' (" +
                    (error ? error.message() : std::string("no address")) + ")");
  // Without a family, IPv4 first: X-Plane's UDP interface listens on IPv4 alone.
  if (!family)
    for (const udp::resolver::results_type::value_type& entry : found)
      if (entry.endpoint().address().is_v4()) return entry.endpoint().address();
  // The empty answer was refused above, so there is a first entry to take.
  return found.begin()->endpoint().address();
}
