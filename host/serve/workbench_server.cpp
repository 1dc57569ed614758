#include "host/serve/workbench_server.h"

#include <httplib.h>

#include <chrono>
#include <limits>
#include <stdexcept>

#include "host/serve/picture_json.h"

namespace {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

void send_json(httplib::Response& res, const Json& body, int status = 200) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void send_error(httplib::Response& res, int status, const std::string& message) {
  send_json(res, {{"error", message}}, status);
}

// Every handler answers a failure with a status and a JSON message, never a crash.
Handler guarded(Handler handler) {
  return [handler](const httplib::Request& req, httplib::Response& res) {
    try {
      for (const auto& [key, value] : req.params)
        if (key.size() > kQueryValueLimit || value.size() > kQueryValueLimit)
          throw WorkbenchError(400, "a query value is longer than " + std::to_string(kQueryValueLimit) + " characters");
      handler(req, res);
    } catch (const WorkbenchError& e) {
      send_error(res, e.status(), e.what());
    } catch (const std::exception& e) {
      send_error(res, 500, e.what());
    }
  };
}

Json body_of(const httplib::Request& req) {
  Json body = Json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) throw WorkbenchError(400, "the request body must be a JSON object");
  return body;
}

const Json& field(const Json& body, const char* key) {
  if (!body.contains(key)) throw WorkbenchError(400, std::string("\"") + key + "\" is missing");
  return body[key];
}

long long integer(const Json& body, const char* key, long long low, long long high) {
  const Json& value = field(body, key);
  if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high)
    throw WorkbenchError(400, std::string("\"") + key + "\" must be an integer from " + std::to_string(low) + " to " +
                                  std::to_string(high));
  return value.get<long long>();
}

double number(const Json& body, const char* key) {
  try {
    return number_from_json(field(body, key));
  } catch (const std::invalid_argument& e) {
    throw WorkbenchError(400, std::string("\"") + key + "\": " + e.what());
  }
}

std::string text(const Json& body, const char* key) {
  const Json& value = field(body, key);
  if (!value.is_string()) throw WorkbenchError(400, std::string("\"") + key + "\" must be a text");
  return value.get<std::string>();
}

long long query_integer(const httplib::Request& req, const char* key, long long fallback, long long low, long long high) {
  if (!req.has_param(key)) return fallback;
  const std::string value = req.get_param_value(key);
  std::size_t used = 0;
  long long parsed = 0;
  try {
    parsed = std::stoll(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != value.size() || parsed < low || parsed > high)
    throw WorkbenchError(400, std::string("query \"") + key + "\" must be an integer from " + std::to_string(low) +
                                  " to " + std::to_string(high));
  return parsed;
}

PictureFormat format_of(const httplib::Request& req) {
  const std::string format = req.has_param("format") ? req.get_param_value("format") : "png";
  if (format == "png") return PictureFormat::Png;
  if (format == "webp") return PictureFormat::WebP;
  throw WorkbenchError(400, "query \"format\" must be png or webp");
}

constexpr long long kCoordinateLimit = 1000000;
constexpr long long kUint32Max = std::numeric_limits<std::uint32_t>::max();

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
  // The page asks many times a second; a connection idle longer is let go, so a stop is quick.
  s.set_keep_alive_timeout(2);
  s.Get("/api/panel", guarded([&w](const auto&, auto& res) { send_json(res, w.panel()); }));
  s.Get("/api/variables", guarded([&w](const auto&, auto& res) { send_json(res, w.variables()); }));
  s.Post("/api/variables", guarded([&w](const auto& req, auto& res) {
           const Json body = body_of(req);
           send_json(res, w.set_variable(std::uint32_t(integer(body, "id", 0, kUint32Max)), number(body, "value")));
         }));
  s.Post("/api/sweep", guarded([&w](const auto& req, auto& res) {
           const Json body = body_of(req);
           send_json(res, w.sweep(std::uint32_t(integer(body, "id", 0, kUint32Max)), number(body, "from"),
                                  number(body, "to"), number(body, "seconds")));
         }));
  s.Delete("/api/sweep", guarded([&w](const auto&, auto& res) { send_json(res, w.stop_sweep()); }));
  s.Post("/api/mouse", guarded([&w](const auto& req, auto& res) {
           const Json body = body_of(req);
           const std::string action = text(body, "action");
           const int x = int(integer(body, "x", -kCoordinateLimit, kCoordinateLimit));
           const int y = int(integer(body, "y", -kCoordinateLimit, kCoordinateLimit));
           if (action == "press")
             send_json(res, w.press(x, y));
           else if (action == "release")
             send_json(res, w.release(x, y));
           else
             throw WorkbenchError(400, "\"action\" must be \"press\" or \"release\"");
         }));
  s.Get("/api/hover", guarded([&w](const auto& req, auto& res) {
          if (!req.has_param("x") || !req.has_param("y")) throw WorkbenchError(400, "query \"x\" and \"y\" are needed");
          send_json(res, w.hover(int(query_integer(req, "x", 0, -kCoordinateLimit, kCoordinateLimit)),
                                 int(query_integer(req, "y", 0, -kCoordinateLimit, kCoordinateLimit))));
        }));
  s.Get("/api/failures", guarded([&w](const auto&, auto& res) { send_json(res, w.failures()); }));
  s.Post("/api/failures", guarded([&w](const auto& req, auto& res) {
           const Json body = body_of(req);
           const Json& failed = field(body, "failed");
           if (!failed.is_boolean()) throw WorkbenchError(400, "\"failed\" must be true or false");
           send_json(res, w.set_failure(std::uint32_t(integer(body, "system", 0, kUint32Max)), failed.get<bool>()));
         }));
  s.Get("/api/events", guarded([&w](const auto& req, auto& res) {
          send_json(res, w.events(std::uint64_t(query_integer(req, "since", 0, 0, std::numeric_limits<long long>::max())),
                                  int(query_integer(req, "gauge", -1, -1, 100000))));
        }));
  s.Get("/api/frame", guarded([&w](const auto& req, auto& res) {
          send_json(res, w.frame(std::uint64_t(query_integer(req, "since", 0, 0, std::numeric_limits<long long>::max())),
                                 format_of(req)));
        }));
  s.Get("/api/frame.png", guarded([&w](const auto&, auto& res) { res.set_content(w.picture(PictureFormat::Png), "image/png"); }));
  s.Get("/api/frame.webp",
        guarded([&w](const auto&, auto& res) { res.set_content(w.picture(PictureFormat::WebP), "image/webp"); }));
  s.Get(R"(/api/gauges/(\d{1,6})/records)", guarded([&w](const auto& req, auto& res) {
          send_json(res, w.records(std::stoi(req.matches[1])));
        }));
  s.Get(R"(/api/gauges/(\d{1,6})/bitmaps/(-?\d{1,9})\.png)", guarded([&w](const auto& req, auto& res) {
          res.set_content(w.bitmap(std::stoi(req.matches[1]), std::stoi(req.matches[2])), "image/png");
        }));
  s.Get("/api/modules", guarded([&w](const auto&, auto& res) { send_json(res, w.modules()); }));
  s.Post("/api/modules", guarded([&w](const auto& req, auto& res) { send_json(res, w.add_module(text(body_of(req), "name"))); }));
  s.Get("/api/flight", guarded([&w](const auto&, auto& res) { send_json(res, w.flight()); }));
  s.Post("/api/flight", guarded([&w](const auto& req, auto& res) {
           const Json body = body_of(req);
           const std::string action = text(body, "action");
           if (action == "play")
             send_json(res, w.play_flight(true));
           else if (action == "pause")
             send_json(res, w.play_flight(false));
           else if (action == "seek")
             send_json(res, w.seek_flight(number(body, "time")));
           else
             throw WorkbenchError(400, "\"action\" must be \"play\", \"pause\" or \"seek\"");
         }));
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
    std::this_thread::sleep_until(next);
  }
}

void WorkbenchServer::stop() {
  running_ = false;
  if (server_) server_->stop();
  if (listener_.joinable()) listener_.join();
  if (rounds_.joinable()) rounds_.join();
}
