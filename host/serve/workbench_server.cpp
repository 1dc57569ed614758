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
#include <boost/asio/steady_timer.hpp>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <thread>

#include "host/feed/feed.h"
#include "host/serve/http_connection.h"
#include "host/serve/push_hub.h"
#include "host/serve/push_session.h"
#include "host/serve/request_target.h"
#include "host/serve/server_routes.h"
#include "host/serve/web_files.h"
#include "host/workbench/workbench.h"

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
  Running(const std::vector<Workbench*>& workbenches, const ServerOptions& given)
      : panels(workbenches), files(given.web_folder), options(given) {
    if (workbenches.empty()) throw std::invalid_argument("a server needs a panel to serve");
    for (Workbench* w : workbenches) hubs.push_back(std::make_unique<PushHub>(w->pictures()));
    // Its one thread, at a lower priority.
    asio::post(costly_workers, [] { setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), kCostlyNiceness); });
  }

  // Once bound: who may use the server, and what its connections share.
  void open(const tcp::endpoint& bound) {
    access = std::make_unique<ServerAccess>(options.access, bound.address(), bound.port());
    service.emplace(options.limits, options.log, *access);
    service->workers = &workers;
    service->costly_workers = &costly_workers;
    service->route = [this](std::string_view method, const RequestTarget& target) { return route(method, target); };
    service->answer = [this](const ServerRequest& request, const RequestRoute& route, AccessRole role) {
      return answer(request, route, role);
    };
  }

  RequestRoute route(std::string_view method, const RequestTarget& target) {
    RequestRoute found{panel_target(target.path, panels.size())};
    if (!found.panel) return found;
    found.match = match_route(method, found.panel->path);
    if (const Route* matched = found.match.route) {
      found.role = matched->role;
      found.costly = matched->costly;
      if (matched->answer == nullptr) {
        found.push = hubs[found.panel->panel].get();
        // Its state needs more; a query the push cannot take is refused as it upgrades (400).
        std::string why;
        const std::optional<PushQuery> query = read_push_query(target, why);
        if (query && query->state) found.role = kPushStateRole;
      }
    }
    return found;
  }

  ServerReply answer(ServerRequest request, const RequestRoute& route, AccessRole role) {
    if (!route.panel)
      return error_reply(404, "no such panel: " + request.path + " (the panels are 1 to " +
                                  std::to_string(panels.size()) + ")");
    request.path = route.panel->path;
    return answer_request({*panels[route.panel->panel], panels, &files, access.get(), role}, request, route.match);
  }

  // Once a second, with keys on: the keys file read again, and the pages whose
  // key was replaced closed. With keys off, on loopback, it would change nothing.
  void watch_keys() {
    keys_timer.expires_after(std::chrono::seconds(1));
    keys_timer.async_wait([this](boost::system::error_code error) {
      if (error) return;
      if (const std::optional<std::string> problem = access->refresh())
        std::cerr << "gaugehost serve: " << *problem << std::endl;
      for (const auto& hub : hubs)
        hub->expire_pages([this](const std::optional<AccessGrant>& grant) { return access->still_good(grant); });
      watch_keys();
    });
  }

  void accept() {
    acceptor.async_accept(asio::make_strand(io), [this](boost::system::error_code error, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (!error) serve_http_connection(std::move(socket), *service);
      accept();
    });
  }

  std::vector<Workbench*> panels;
  std::vector<std::unique_ptr<PushHub>> hubs;  // by panel
  WebFiles files;
  const ServerOptions options;
  std::unique_ptr<ServerAccess> access;  // once bound
  std::optional<HttpService> service;    // once bound
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer keys_timer{io};
  asio::thread_pool workers{kWorkers};
  asio::thread_pool costly_workers{1};
  std::thread io_thread;
};

WorkbenchServer::WorkbenchServer(Workbench& workbench, const ServerOptions& options)
    : WorkbenchServer(std::vector<Workbench*>{&workbench}, options) {}

WorkbenchServer::WorkbenchServer(const std::vector<Workbench*>& panels, const ServerOptions& options)
    : running_(std::make_unique<Running>(panels, options)) {}

WorkbenchServer::~WorkbenchServer() { stop(); }

int WorkbenchServer::start(const std::string& address, int port) {
  Running& r = *running_;
  try {
    const tcp::endpoint at(asio::ip::make_address(address == "localhost" ? kLoopbackAddress : address),
                           static_cast<unsigned short>(port));
    r.acceptor.open(at.protocol());
    // Without SO_REUSEPORT: a second server on a port in use must fail, not share it.
    r.acceptor.set_option(tcp::acceptor::reuse_address(true));
    r.acceptor.bind(at);
    r.acceptor.listen(asio::socket_base::max_listen_connections);
  } catch (const boost::system::system_error& e) {
    throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": " + e.code().message());
  }
  const tcp::endpoint bound = r.acceptor.local_endpoint();
  r.open(bound);
  r.accept();
  if (r.access->keys_on()) r.watch_keys();
  r.io_thread = std::thread([&r] { r.io.run(); });
  return bound.port();
}

const ServerAccess& WorkbenchServer::access() const { return *running_->access; }

void WorkbenchServer::stop() {
  if (!running_) return;
  Running& r = *running_;
  for (const auto& hub : r.hubs) hub->stop();
  r.io.stop();
  if (r.io_thread.joinable()) r.io_thread.join();
  r.workers.join();
  r.costly_workers.join();
}

// The first panel's: the one a benchmark serves.
void WorkbenchServer::watch_push(PushWatch watch) { running_->hubs.front()->watch(std::move(watch)); }

std::size_t WorkbenchServer::pushed_pages() const {
  std::size_t pages = 0;
  for (const auto& hub : running_->hubs) pages += hub->pages();
  return pages;
}
