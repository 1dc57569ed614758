#pragma once
// The workbench served over HTTP and WebSocket on one port: the page's files
// from a folder, the JSON API over each panel's Workbench, and the push of its
// paints. Sockets are served asynchronously on one I/O thread; answers are
// worked out on two workers, and those that cost much (server_routes.h) on a
// worker of their own at a lower priority, so a slow, stalled or greedy client
// costs only its own socket. The panels run their own rounds (workbench.h).
//
// Several panels (workbenches over one shared simulation) are served side by
// side: panel N's pages and API are under /N/, the first panel's also at /.
// The routes are those of server_routes.h; the limits on every connection are
// in http_limits.h.
#include <memory>
#include <string>
#include <vector>

#include "host/serve/http_limits.h"
#include "host/serve/push_watch.h"
#include "host/serve/server_access.h"
#include "host/serve/server_log.h"

class Workbench;

struct ServerOptions {
  std::string web_folder;  // the page's files; empty: none
  HttpLimits limits;
  ServerLogLevel log = ServerLogLevel::Errors;
  AccessOptions access;  // keys off by default: on loopback only
};

class WorkbenchServer {
 public:
  // The panels in order, at least one; each outlives the server. Throws
  // std::runtime_error when the page's folder is not one.
  WorkbenchServer(const std::vector<Workbench*>& panels, const ServerOptions& options);
  WorkbenchServer(Workbench& workbench, const ServerOptions& options);
  ~WorkbenchServer();
  WorkbenchServer(const WorkbenchServer&) = delete;
  WorkbenchServer& operator=(const WorkbenchServer&) = delete;

  // Binds (port 0: any free port), then serves on threads of its own. Returns
  // the port. Throws std::runtime_error when it cannot bind, or for keys off
  // on an address beyond loopback.
  int start(const std::string& address, int port);
  // Once started: who may use it, and its links.
  const ServerAccess& access() const;
  // Before start: reports the push's moments to whoever measures it.
  void watch_push(PushWatch watch);
  void stop();
  // Pages connected to the push now, of every panel.
  std::size_t pushed_pages() const;

 private:
  struct Running;
  std::unique_ptr<Running> running_;
};
