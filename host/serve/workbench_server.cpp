#include "host/serve/workbench_server.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

#include "host/serve/workbench_request.h"

namespace {

void send_error(httplib::Response& res, int status, const std::string& message) {
  res.status = status;
  res.set_content(Json{{"error", message}}.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

}  // namespace

WorkbenchServer::WorkbenchServer(Workbench& workbench, std::string web_folder)
    : workbench_(workbench), web_folder_(std::move(web_folder)), server_(std::make_unique<httplib::Server>()) {
  routes();
}

WorkbenchServer::~WorkbenchServer() { stop(); }

void WorkbenchServer::routes() {
  httplib::Server& s = *server_;
  Workbench& w = workbench_;
  s.set_payload_max_length(kRequestBodyLimit);
  // Without the library's SO_REUSEPORT: a second server on a port in use must fail, not share it.
  s.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // A small reply is written as its head and then its body: without this the body
  // waits for the page's delayed acknowledgement of the head, some 40 ms.
  s.set_tcp_nodelay(true);
  // The page asks many times a second; a connection idle longer is let go, so a stop is quick.
  s.set_keep_alive_timeout(2);
  // Every API request is read in one place, handle_workbench_request; the routes only carry it.
  const auto api = [&w](const httplib::Request& req, httplib::Response& res) {
    WorkbenchRequest request{req.method, req.path, {req.params.begin(), req.params.end()}, req.body};
    WorkbenchReply reply = handle_workbench_request(w, request);
    res.status = reply.status;
    res.set_content(std::move(reply.body), reply.content_type);
  };
  s.Get("/api/.*", api);
  s.Post("/api/.*", api);
  s.Delete("/api/.*", api);
  if (!web_folder_.empty() && !s.set_mount_point("/", web_folder_))
    throw std::runtime_error("the page's folder " + web_folder_ + " cannot be served");
  // The page is worked on while it is served: never cached.
  s.set_post_routing_handler([](const auto&, auto& res) { res.set_header("Cache-Control", "no-store"); });
  // What no route answered, or httplib refused (a body too large), still gets a JSON message.
  s.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;
    const std::string message = res.status == 404   ? "no such resource: " + req.path
                                : res.status == 413 ? "the request body is larger than " + std::to_string(kRequestBodyLimit) + " bytes"
                                                    : "the request was refused with status " + std::to_string(res.status);
    send_error(res, res.status, message);
  });
}

int WorkbenchServer::start(const std::string& address, int port) {
  int bound = port;
  if (port == 0)
    bound = server_->bind_to_any_port(address);
  else if (!server_->bind_to_port(address, port))
    bound = -1;
  if (bound <= 0) throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) +
                             ": the port is taken, or the address is not one of this machine's");
  running_ = true;
  listener_ = std::thread([this] { server_->listen_after_bind(); });
  rounds_ = std::thread([this] { run_panel(); });
  return bound;
}

void WorkbenchServer::run_panel() {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / workbench_.cadence()));
  auto next = Clock::now();
  while (running_) {
    workbench_.tick();
    next += period;
    const auto now = Clock::now();
    // Behind by more than a second (a slow module): start the count afresh rather than race.
    if (now - next > std::chrono::seconds(1)) next = now;
    std::unique_lock lock(stop_mutex_);
    stop_signal_.wait_until(lock, next, [this] { return !running_; });
  }
}

void WorkbenchServer::stop() {
  {
    const std::lock_guard lock(stop_mutex_);
    running_ = false;
  }
  stop_signal_.notify_all();
  if (server_) server_->stop();
  if (listener_.joinable()) listener_.join();
  if (rounds_.joinable()) rounds_.join();
}
