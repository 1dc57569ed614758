#include "host/feed/simulator_pin.h"

#include <boost/asio/io_context.hpp>

#include "host/feed/feed.h"

namespace asio = boost::asio;
using asio::ip::udp;

asio::ip::address resolve_simulator(const std::string& host, const udp& family) {
  boost::system::error_code error;
  const asio::ip::address address = asio::ip::make_address(host, error);
  if (!error) {
    if ((family == udp::v4()) != address.is_v4())
      throw FeedError("feed: the simulator's address " + host + " is not of the family the feed listens on (" +
                      (family == udp::v4() ? "IPv4" : "IPv6") + ")");
    return address;
  }
  asio::io_context io;
  udp::resolver resolver(io);
  const udp::resolver::results_type found = resolver.resolve(family, host, "", error);
  if (error || found.empty())
    throw FeedError("feed: cannot find the simulator's host '" + host + "' (" +
                    (error ? error.message() : std::string("no address")) + ")");
  return found.begin()->endpoint().address();
}
