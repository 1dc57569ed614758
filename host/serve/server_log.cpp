#include "host/serve/server_log.h"

#include <iostream>

#include "host/serve/request_target.h"

std::optional<ServerLogLevel> server_log_level(std::string_view word) {
  if (word == "quiet") return ServerLogLevel::Quiet;
  if (word == "errors") return ServerLogLevel::Errors;
  if (word == "requests") return ServerLogLevel::Requests;
  return std::nullopt;
}

ServerLog::ServerLog(ServerLogLevel level) : ServerLog(level, std::cerr) {}

ServerLog::ServerLog(ServerLogLevel level, std::ostream& out) : level_(level), out_(&out) {}

void ServerLog::error(const boost::asio::ip::tcp::endpoint& client, std::string_view what) {
  if (level_ >= ServerLogLevel::Errors) line(client, std::string(what));
}

void ServerLog::request(const boost::asio::ip::tcp::endpoint& client, std::string_view method,
                        std::string_view target, int status) {
  if (level_ >= ServerLogLevel::Requests)
    line(client, std::string(method) + " " + target_without_key_value(target).substr(0, 200) + ": " +
                     std::to_string(status));
}

void ServerLog::line(const boost::asio::ip::tcp::endpoint& client, const std::string& text) {
  std::string from = client.address().to_string();
  if (client.address().is_v6()) from = "[" + from + "]";
  const std::lock_guard lock(mutex_);
  *out_ << "gaugehost serve: " << from << ":" << client.port() << ": " << text << std::endl;
}
