#pragma once
// What every connection of the server shares: the limits it is held to, the
// log, how a request is answered and on which workers, the push a WebSocket
// joins, and the count of connections each client holds.
#include <atomic>
#include <boost/asio/thread_pool.hpp>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "host/access/access_role.h"
#include "host/serve/client_connections.h"
#include "host/serve/http_limits.h"
#include "host/serve/server_log.h"
#include "host/serve/server_reply.h"

class PushHub;
class ServerAccess;

struct HttpService {
  HttpService(const HttpLimits& bounds, ServerLogLevel level) : limits(bounds), log(level) {}

  const HttpLimits limits;
  ServerLog log;
  // Answers a request, made with the role given; called on a worker thread,
  // never on the I/O thread.
  std::function<ServerReply(const ServerRequest& request, AccessRole role)> answer;
  // Whether the answer at the path costs much (paints, encodes or reads module
  // files): answered by the costly workers, apart from the others.
  std::function<bool(std::string_view method, const std::string& path)> costly;
  // The push a WebSocket at this path joins; null: none there.
  std::function<PushHub*(const std::string& path)> push;
  // Who may use the server, and the role a request at a path needs; null: anyone, every route.
  ServerAccess* access = nullptr;
  std::function<AccessRole(std::string_view method, const std::string& path)> role_needed;
  boost::asio::thread_pool* workers = nullptr;
  boost::asio::thread_pool* costly_workers = nullptr;
  ClientConnections clients;  // the connections held now, HTTP and push, by client
  std::atomic<std::size_t> refusing{0};  // connections past a bound still being answered
};
