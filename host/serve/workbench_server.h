#pragma once
// The workbench served over HTTP and WebSocket on one port: the page's files
// from a folder, a small JSON API over a Workbench, and the push of its paints,
// with the panel's rounds run on a thread of their own at the panel's cadence.
// Sockets are served asynchronously on one I/O thread, answers are worked out
// on two workers, so a slow or stalled client costs only its own socket.
//
// Several panels (workbenches over one shared simulation) are served side by
// side: panel N's pages and API are under /N/ (the first panel's also at /),
// and all run their rounds together at the first panel's cadence.
//
//   GET  /api/panels                       every panel served: its number, name and pages
//   GET  /                                 the workbench page; /display: the panel alone
//   WS   /api/push?since=N&format=png|webp  each paint's changes after paint N, as /api/changes answers
//   GET  /api/panel                       the panel, its gauges, their faults
//   GET  /api/variables                   every variable a gauge reads, ranges, presets
//   POST /api/variables  {"id", "value"}  sets one ("nan", "inf", "-inf" allowed)
//   POST /api/sweep      {"id", "from", "to", "seconds"}; DELETE /api/sweep
//   POST /api/mouse      {"action": "press" | "release", "x", "y", "page"}  in panel pixels; "page" names the page, whose hold it is
//   GET  /api/hover?x=&y=                 the region under a point, its cursor and help text
//   GET  /api/failures; POST /api/failures {"system", "failed"}
//   GET  /api/events?since=&gauge=        the event log after a sequence number
//   GET  /api/changes?since=&format=png|webp  the boxes the painter changed after its paint `since`
//   GET  /api/picture.png, /api/picture.webp  the whole panel
//   GET  /api/gauges/N/records; GET /api/gauges/N/bitmaps/ID.png
//   GET  /api/modules; POST /api/modules {"name"}  adds a module of the folder
//   GET  /api/flight; POST /api/flight {"action": "play" | "pause" | "seek", "time"}
//
// A bad request gets a 4xx status and {"error": "..."}. The API's requests are
// read by handle_workbench_request (host/serve/workbench_request.h); the limits
// on every connection are in host/serve/http_limits.h.
#include <memory>
#include <string>
#include <vector>

#include "host/serve/http_limits.h"
#include "host/serve/push_watch.h"
#include "host/workbench/workbench.h"

class WorkbenchServer {
 public:
  // Throws std::runtime_error when the page's folder is not one.
  WorkbenchServer(Workbench& workbench, std::string web_folder, HttpLimits limits = {});
  // The panels in order, at least one; each outlives the server.
  WorkbenchServer(const std::vector<Workbench*>& panels, std::string web_folder, HttpLimits limits = {});
  ~WorkbenchServer();
  WorkbenchServer(const WorkbenchServer&) = delete;
  WorkbenchServer& operator=(const WorkbenchServer&) = delete;

  // Binds (port 0: any free port), then serves and runs the panel on threads of
  // its own. Returns the port. Throws std::runtime_error when it cannot bind.
  int start(const std::string& address, int port);
  // Before start: reports the push's moments to whoever measures it.
  void watch_push(PushWatch watch);
  void stop();
  // Pages connected to the push now, of every panel.
  std::size_t pushed_pages() const;

 private:
  struct Running;
  std::unique_ptr<Running> running_;
};
