#pragma once
// What every connection of the server shares: the limits it is held to, the
// log, who may use the server, where a request goes, how it is answered and on which workers, and the
// count of connections each client holds.
#include <atomic>
#include <boost/asio/thread_pool.hpp>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "host/access/access_role.h"
#include "host/serve/client_connections.h"
#include "host/serve/http_limits.h"
#include "host/serve/request_target.h"
#include "host/serve/server_log.h"
#include "host/serve/server_reply.h"
#include "host/serve/server_routes.h"

class PushHub;
class ServerAccess;

// Where a request goes, found once from its method and target as its head
// arrives, and handed with the request to its answer.
struct RequestRoute {
  std::optional<PanelTarget> panel;  // none: a number that is no panel served
  RouteMatch match;                  // within the panel
  AccessRole role = AccessRole::View;  // the least a request there needs; the push's state, kPushStateRole
  // Paints, encodes or reads module files: answered by the costly workers, apart from the others.
  bool costly = false;
  PushHub* push = nullptr;  // the push a WebSocket there joins; null: none
};

struct HttpService {
  HttpService(const HttpLimits& bounds, ServerLogLevel level, ServerAccess& gate)
      : limits(bounds), log(level), access(gate) {}

  const HttpLimits limits;
  ServerLog log;
  // Who may use the server: every request's head passes its checks.
  ServerAccess& access;
  // Where a request goes; on the I/O thread.
  std::function<RequestRoute(std::string_view method, const RequestTarget& target)> route;
  // Answers a request at its route, made with the role given; called on a
  // worker thread, never on the I/O thread.
  std::function<ServerReply(const ServerRequest& request, const RequestRoute& route, AccessRole role)> answer;
  boost::asio::thread_pool* workers = nullptr;
  boost::asio::thread_pool* costly_workers = nullptr;
  ClientConnections clients;  // the connections held now, HTTP and push, by client
  std::atomic<std::size_t> refusing{0};  // connections past a bound still being answered
};
