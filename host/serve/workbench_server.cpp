#include "host/serve/workbench_server.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "host/serve/http_connection.h"
#include "host/serve/push_hub.h"
#include "host/serve/web_files.h"

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

constexpr int kWorkers = 2;

WorkbenchReply not_found(const std::string& path) {
  return {404, "application/json", Json{{"error", "no such resource: " + path}}.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

}  // namespace

struct WorkbenchServer::Running {
  Running(Workbench& w, std::string folder, const HttpLimits& limits) : workbench(w), files(std::move(folder)), hub(w) {
    service.limits = limits;
    service.push = &hub;
    service.workers = &workers;
    service.answer = [this](const WorkbenchRequest& request) {
      if (request.path.starts_with("/api/")) return handle_workbench_request(workbench, request);
      if (request.method == "GET" || request.method == "HEAD")
        if (std::optional<WorkbenchReply> file = files.file(request.path)) return std::move(*file);
      return not_found(request.path);
    };
  }

  void accept() {
    acceptor.async_accept(asio::make_strand(io), [this](boost::system::error_code error, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (!error) serve_http_connection(std::move(socket), service);
      accept();
    });
  }

  void run_rounds() {
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / workbench.cadence()));
    auto next = Clock::now();
    while (rounds_running) {
      workbench.tick();
      hub.publish();
      next += period;
      const auto now = Clock::now();
      // Behind by more than a second (a slow module): start the count afresh rather than race.
      if (now - next > std::chrono::seconds(1)) next = now;
      std::unique_lock lock(stop_mutex);
      stop_signal.wait_until(lock, next, [this] { return !rounds_running; });
    }
  }

  Workbench& workbench;
  WebFiles files;
  PushHub hub;
  HttpService service;
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::thread_pool workers{kWorkers};
  std::thread io_thread;
  std::thread rounds;
  std::atomic<bool> rounds_running{false};
  // Wakes the rounds from their wait between two rounds when the server stops.
  std::mutex stop_mutex;
  std::condition_variable stop_signal;
};

WorkbenchServer::WorkbenchServer(Workbench& workbench, std::string web_folder, HttpLimits limits)
    : running_(std::make_unique<Running>(workbench, std::move(web_folder), limits)) {}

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
  r.rounds_running = true;
  r.rounds = std::thread([&r] { r.run_rounds(); });
  return bound;
}

void WorkbenchServer::stop() {
  if (!running_) return;
  Running& r = *running_;
  {
    const std::lock_guard lock(r.stop_mutex);
    r.rounds_running = false;
  }
  r.stop_signal.notify_all();
  if (r.rounds.joinable()) r.rounds.join();
  r.io.stop();
  if (r.io_thread.joinable()) r.io_thread.join();
  r.workers.join();
}

void WorkbenchServer::watch_push(PushWatch watch) { running_->hub.watch(std::move(watch)); }

std::size_t WorkbenchServer::pushed_pages() const { return running_->hub.pages(); }
