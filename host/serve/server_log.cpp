/*
 * Writes one line per connection event to a stream if the chosen level reaches that event's. Both
 * kinds of event pass through line, which adds the client's address and port.
 */
#include "host/serve/server_log.h"

#include <iostream>
#include <iterator>

#include "host/serve/request_target.h"

namespace {

// The index is cast to ServerLogLevel, so the words must keep the order of its enumerators.
constexpr std::string_view kLevelWords[] = {"quiet", "errors", "requests"};  // by level

}  // namespace

std::optional<ServerLogLevel> server_log_level(std::string_view word) {
  for (std::size_t i = 0; i < std::size(kLevelWords); ++i)
    if (word == kLevelWords[i]) return ServerLogLevel(i);
  return std::nullopt;
}

std::string server_log_levels() {
  std::string list;
  for (const std::string_view word : kLevelWords) list += (list.empty() ? "" : ", ") + std::string(word);
  return list;
}

ServerLog::ServerLog(ServerLogLevel level) : ServerLog(level, std::cerr) {}

ServerLog::ServerLog(ServerLogLevel level, std::ostream& out) : level_(level), out_(&out) {}

void ServerLog::error(const boost::asio::ip::tcp::endpoint& client, std::string_view what) {
  if (level_ >= ServerLogLevel::Errors) line(client, std::string(what));
}

void ServerLog::request(const boost::asio::ip::tcp::endpoint& client, std::string_view method,
                        std::string_view target, int status) {
  // The key's value is hidden before the target is cut to 200 characters, so the cut works on text
  // already masked.
  if (level_ >= ServerLogLevel::Requests)
    line(client, std::string(method) + " " + target_without_key_value(target).substr(0, 200) + ": " +
                     std::to_string(status));
}

void ServerLog::line(const boost::asio::ip::tcp::endpoint& client, const std::string& text) {
  std::string from = client.address().to_string();
  if (client.address().is_v6()) from = "[" + from + "]";
  // The lock keeps lines from different threads whole; the address is formatted before it is
  // taken.
  const std::lock_guard lock(mutex_);
  *out_ << "gaugehost serve: " << from << ":" << client.port() << ": " << text << std::endl;
}
