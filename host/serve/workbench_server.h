#pragma once
// The workbench served over HTTP: the page's static files from a folder, and a
// small JSON API over a Workbench, with the panel's rounds run on a thread of
// its own at the panel's cadence.
//
//   GET  /api/panel                       the panel, its gauges, their faults
//   GET  /api/variables                   every variable a gauge reads, ranges, presets
//   POST /api/variables  {"id", "value"}  sets one ("nan", "inf", "-inf" allowed)
//   POST /api/sweep      {"id", "from", "to", "seconds"}; DELETE /api/sweep
//   POST /api/mouse      {"action": "press" | "release", "x", "y"}  in panel pixels
//   GET  /api/hover?x=&y=                 the region under a point, its cursor and help text
//   GET  /api/failures; POST /api/failures {"system", "failed"}
//   GET  /api/events?since=&gauge=        the event log after a sequence number
//   GET  /api/changes?since=&format=png|webp  the boxes the painter changed after its paint `since`
//   GET  /api/picture.png, /api/picture.webp  the whole panel
//   GET  /api/gauges/N/records; GET /api/gauges/N/bitmaps/ID.png
//   GET  /api/modules; POST /api/modules {"name"}  adds a module of the folder
//   GET  /api/flight; POST /api/flight {"action": "play" | "pause" | "seek", "time"}
//
// A bad request gets a 4xx status and {"error": "..."}. The requests are read by
// handle_workbench_request (host/serve/workbench_request.h).
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/serve/workbench.h"
#include "host/serve/workbench_request.h"

namespace httplib {
class Server;
}

class WorkbenchServer {
 public:
  WorkbenchServer(Workbench& workbench, std::string web_folder);
  ~WorkbenchServer();
  WorkbenchServer(const WorkbenchServer&) = delete;
  WorkbenchServer& operator=(const WorkbenchServer&) = delete;

  // Binds (port 0: any free port), then serves and runs the panel on threads of
  // its own. Returns the port. Throws std::runtime_error when it cannot bind.
  int start(const std::string& address, int port);
  void stop();

 private:
  void routes();
  void run_panel();

  Workbench& workbench_;
  std::string web_folder_;
  std::unique_ptr<httplib::Server> server_;
  std::thread listener_;
  std::thread rounds_;
  std::atomic<bool> running_{false};
  // Wakes the rounds from their wait between two rounds when the server stops.
  std::mutex stop_mutex_;
  std::condition_variable stop_signal_;
};
