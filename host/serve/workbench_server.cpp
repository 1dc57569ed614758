#include "host/serve/workbench_server.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "host/json/json.h"
#include "host/serve/http_connection.h"
#include "host/serve/push_hub.h"
#include "host/workbench/round_clock.h"
#include "host/serve/web_files.h"

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

constexpr int kWorkers = 2;
// Answers that paint, encode or read module files run apart, one at a time and
// below the other threads' priority: a client asking for them in a loop slows
// only its own answers, never the rounds, the push or the other requests.
constexpr int kCostlyNiceness = 10;

}  // namespace

struct WorkbenchServer::Running {
  struct Served {
    Workbench* workbench;
    std::unique_ptr<PushHub> hub;
  };

  Running(const std::vector<Workbench*>& workbenches, std::string folder, const HttpLimits& limits)
      : files(std::move(folder)) {
    if (workbenches.empty()) throw std::invalid_argument("a server needs a panel to serve");
    for (Workbench* w : workbenches) panels.push_back({w, std::make_unique<PushHub>(*w)});
    service.limits = limits;
    service.workers = &workers;
    service.costly_workers = &costly_workers;
    service.costly = [this](const std::string& path) {
      const std::optional<PanelTarget> at = panel_target(path, panels.size());
      return at && is_costly_path(at->path);
    };
    // Its one thread, at a lower priority.
    asio::post(costly_workers, [] { setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), kCostlyNiceness); });
    service.push = [this](const std::string& path) -> PushHub* {
      const std::optional<PanelTarget> at = panel_target(path, panels.size());
      return at && at->path == "/api/push" ? panels[at->panel].hub.get() : nullptr;
    };
    service.answer = [this](const WorkbenchRequest& request) { return answer(request); };
  }

  WorkbenchReply answer(WorkbenchRequest request) {
    if (request.path == "/api/panels") return {200, "application/json", panel_list()};
    const std::optional<PanelTarget> at = panel_target(request.path, panels.size());
    if (!at)
      return error_reply(404, "no such panel: " + request.path + " (the panels are 1 to " +
                                  std::to_string(panels.size()) + ")");
    request.path = at->path;
    if (request.path.starts_with("/api/")) return handle_workbench_request(*panels[at->panel].workbench, request);
    if (request.method == "GET" || request.method == "HEAD")
      if (std::optional<WorkbenchReply> file = files.file(request.path)) return std::move(*file);
    return error_reply(404, "no such resource: " + request.path);
  }

  std::string panel_list() {
    Json list = Json::array();
    for (std::size_t i = 0; i < panels.size(); ++i) {
      const std::string prefix = "/" + std::to_string(i + 1) + "/";
      list.push_back({{"number", i + 1},
                      {"name", panels[i].workbench->panel().name},
                      {"workbench", prefix},
                      {"display", prefix + "display"}});
    }
    return json_text(Json{{"panels", list}});
  }

  void accept() {
    acceptor.async_accept(asio::make_strand(io), [this](boost::system::error_code error, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (!error) serve_http_connection(std::move(socket), service);
      accept();
    });
  }

  // Each panel's rounds at its own cadence, each round's frame then announced to its push.
  void start_rounds() {
    for (const Served& served : panels)
      clocks.push_back(std::make_unique<RoundClock>(served.workbench->cadence(), [&served] {
        const std::uint64_t round = served.workbench->tick();
        if (const auto& watch = served.hub->watching().round) watch(round, PushWatch::Clock::now());
        served.hub->publish();
      }));
  }

  std::vector<Served> panels;
  WebFiles files;
  HttpService service;
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::thread_pool workers{kWorkers};
  asio::thread_pool costly_workers{1};
  std::thread io_thread;
  std::vector<std::unique_ptr<RoundClock>> clocks;
};

WorkbenchServer::WorkbenchServer(Workbench& workbench, std::string web_folder, HttpLimits limits)
    : WorkbenchServer(std::vector<Workbench*>{&workbench}, std::move(web_folder), limits) {}

WorkbenchServer::WorkbenchServer(const std::vector<Workbench*>& panels, std::string web_folder, HttpLimits limits)
    : running_(std::make_unique<Running>(panels, std::move(web_folder), limits)) {}

WorkbenchServer::~WorkbenchServer() { stop(); }

int WorkbenchServer::start(const std::string& address, int port) {
  Running& r = *running_;
  try {
    const tcp::endpoint at(asio::ip::make_address(address == "localhost" ? "127.0.0.1" : address),
                           static_cast<unsigned short>(port));
    r.acceptor.open(at.protocol());
    // Without SO_REUSEPORT: a second server on a port in use must fail, not share it.
    r.acceptor.set_option(tcp::acceptor::reuse_address(true));
    r.acceptor.bind(at);
    r.acceptor.listen(asio::socket_base::max_listen_connections);
  } catch (const boost::system::system_error& e) {
    throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": " + e.code().message());
  }
  const int bound = r.acceptor.local_endpoint().port();
  r.accept();
  r.io_thread = std::thread([&r] { r.io.run(); });
  r.start_rounds();
  return bound;
}

void WorkbenchServer::stop() {
  if (!running_) return;
  Running& r = *running_;
  for (const auto& clock : r.clocks) clock->stop();
  for (const Running::Served& served : r.panels) served.hub->stop();
  r.io.stop();
  if (r.io_thread.joinable()) r.io_thread.join();
  r.workers.join();
  r.costly_workers.join();
}

// The first panel's: the one a benchmark serves.
void WorkbenchServer::watch_push(PushWatch watch) { running_->panels.front().hub->watch(std::move(watch)); }

std::size_t WorkbenchServer::pushed_pages() const {
  std::size_t pages = 0;
  for (const Running::Served& served : running_->panels) pages += served.hub->pages();
  return pages;
}
