#pragma once
// What the server says of its connections on standard error, as much as the
// user chose (serve --log): nothing, the connections refused, broken or timed
// out (the default), or also every request answered. Safe from any thread.
#include <boost/asio/ip/tcp.hpp>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

enum class ServerLogLevel { Quiet, Errors, Requests };

// "quiet", "errors", "requests"; nullopt for any other word.
std::optional<ServerLogLevel> server_log_level(std::string_view word);
// Every level's word in order, "quiet, errors, requests", for a message.
std::string server_log_levels();

class ServerLog {
 public:
  explicit ServerLog(ServerLogLevel level = ServerLogLevel::Errors);
  // Where the lines go instead of standard error, for a test.
  ServerLog(ServerLogLevel level, std::ostream& out);

  // A connection refused, broken, or closed past a deadline.
  void error(const boost::asio::ip::tcp::endpoint& client, std::string_view what);
  // A request answered; the value of its query's key is never said.
  void request(const boost::asio::ip::tcp::endpoint& client, std::string_view method, std::string_view target,
               int status);

 private:
  void line(const boost::asio::ip::tcp::endpoint& client, const std::string& text);

  ServerLogLevel level_;
  std::ostream* out_;
  std::mutex mutex_;
};
