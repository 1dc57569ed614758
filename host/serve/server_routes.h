#pragma once
// Every route the server answers, in one table: its method, its path (a
// panel's routes also under /N/), the least role a request needs for it
// (host/access/access_role.h), the handler that answers it, and whether its
// answer costs much. The dispatch, the access checks, the push's WebSocket,
// the fuzz target and the README's list of routes all follow the table.
//
// A path is matched segment by segment; "{gauge}" stands for a gauge's index,
// "{id}" for a bitmap id (signed) and "{file}" for one page file's name. A
// known path asked with another method is answered 405 with the methods it
// takes; HEAD is answered as GET, without the body.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/access/access_role.h"
#include "host/serve/server_reply.h"

class ServerAccess;
class Workbench;
class WebFiles;

// What a handler answers from: the panel the path is under, every panel
// served, in order, the page's files (null: none), who may use the server
// (null: anyone, as without a server) and the role the request holds.
struct RouteContext {
  Workbench& workbench;
  std::span<Workbench* const> panels;
  const WebFiles* files = nullptr;
  ServerAccess* access = nullptr;
  AccessRole role = AccessRole::Workbench;
};

// The values a route's path holds.
struct RouteValues {
  int gauge = -1;
  int id = 0;
  std::string file;
};

struct Route {
  std::string_view method;  // "GET", "POST" or "DELETE"
  std::string_view path;
  AccessRole role;
  // Null for the push, whose WebSocket the connection itself takes over.
  ServerReply (*answer)(const RouteContext& context, const ServerRequest& request, const RouteValues& values);
  // Paints, encodes or reads module files: answered apart from the others (workbench_server.h).
  bool costly = false;
};

std::span<const Route> server_routes();

// The route a method and path (within its panel) name, and what its path
// holds; else the status saying why there is none: 404, or 405 with the
// methods the path takes ("GET, HEAD, POST").
struct RouteMatch {
  const Route* route = nullptr;
  RouteValues values;
  int status = 404;
  std::string allowed;
};
RouteMatch match_route(std::string_view method, std::string_view path);

// The answer to a request within its panel: a refusal is a 4xx status (5xx
// for a fault of the workbench) with {"error": ...}. Never throws.
ServerReply answer_request(const RouteContext& context, const ServerRequest& request);
// The same, at the match of its method and path found already (match_route).
ServerReply answer_request(const RouteContext& context, const ServerRequest& request, const RouteMatch& match);
