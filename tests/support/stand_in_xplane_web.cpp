/*
 * Serves HTTP lookups and WebSocket sessions as coroutines on a single io_context thread. A
 * connection starts as plain HTTP in serve(), and an upgrade request hands its socket to a
 * Connection, which answers requests in its read loop and pushes changed values from a timer loop.
 * The datarefs, commands and logs are shared with the test's thread under one mutex. Sockets and
 * the sets that hold them belong to the io thread, so methods that touch those post their work
 * there and wait until it has run.
 */
#include "tests/support/stand_in_xplane_web.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "tests/support/eventually.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;
using Json = nlohmann::json;

namespace {

// The query's filter[name], as the target holds it.
std::string filtered_name(std::string_view target) {
  // Matched literally, so the brackets must come unescaped: "filter[name]=a/b&x=1" gives "a/b".
  constexpr std::string_view key = "filter[name]=";
  const std::size_t at = target.find(key);
  if (at == std::string_view::npos) return "";
  const std::string_view rest = target.substr(at + key.size());
  return std::string(rest.substr(0, rest.find('&')));
}

}  // namespace

struct StandInXPlaneWeb::Server {
  // Holds at least one value, which define() sees to; a dataref that is no array uses element 0.
  struct Dataref {
    std::uint64_t id;
    std::string type;
    bool writable;
    std::vector<double> values;
    bool refused = false;
  };

  // One WebSocket: its subscriptions, what it pushed last, and its writes in order.
  struct Connection : std::enable_shared_from_this<Connection> {
    Connection(tcp::socket socket, Server& owner) : ws(std::move(socket)), server(owner), timer(owner.io) {}

    // Finishes the handshake from the request that serve() has already read, then handles messages
    // until the socket fails or closes.
    awaitable<void> run(http::request<http::string_body> request) {
      auto self = shared_from_this();
      try {
        co_await ws.async_accept(request, use_awaitable);
      } catch (const std::exception&) {
        co_return;
      }
      // Entered only after the handshake, so connections() and push_raw() see only sockets that
      // can take messages.
      server.open.insert(self);
      asio::co_spawn(server.io, push_loop(self), asio::detached);
      beast::flat_buffer buffer;
      for (;;) {
        // async_read appends, so without this a message would be parsed together with the ones
        // before it.
        buffer.clear();
        boost::system::error_code error;
        // The error comes as a code and not as an exception, so that a closed socket still reaches
        // the cleanup below.
        co_await ws.async_read(buffer, asio::redirect_error(use_awaitable, error));
        if (error) break;
        handle(beast::buffers_to_string(buffer.data()));
      }
      // Set before the cancel: if the timer has already expired, the cancel has no effect and
      // push_loop() has only this flag to stop it.
      alive = false;
      timer.cancel();
      server.open.erase(self);
    }

    // Holds the connection until it ends.
    awaitable<void> push_loop(std::shared_ptr<Connection>) {
      while (alive) {
        timer.expires_after(std::chrono::milliseconds(100));
        boost::system::error_code error;
        co_await timer.async_wait(asio::redirect_error(use_awaitable, error));
        if (!alive) break;
        push();
      }
    }

    // Sends the values that differ from the last push, and nothing at all when none does.
    void push() {
      Json data = Json::object();
      {
        const std::lock_guard lock(server.mutex);
        for (const auto& [id, indices] : subscribed) {
          const Dataref* dataref = server.by_id(id);
          // An id can lose its dataref, as define() on a known name gives it a new one.
          if (dataref == nullptr) continue;
          Json value;
          if (!dataref->type.ends_with("_array")) {
            value = dataref->values.at(0);
          } else if (indices) {
            value = Json::array();
            // The elements go in the order they were subscribed: indices 3 and then 1 give [v3,
            // v1].
            for (const int index : *indices) value.push_back(dataref->values.at(std::size_t(index)));
          } else {
            value = dataref->values;
          }
          // For an id not pushed yet, last[id] is a JSON null, which differs from any number or
          // array, so the first push holds every value.
          if (last[id] != value) data[std::to_string(id)] = value;
          last[id] = value;
        }
      }
      if (!data.empty()) send({{"type", "dataref_update_values"}, {"data", data}});
    }

    // Text that is not a JSON object, or has no req_id, gets no answer, as there is nothing to
    // answer to.
    void handle(const std::string& text) {
      const Json message = Json::parse(text, nullptr, false);
      if (!message.is_object() || !message.contains("req_id")) return;
      const Json req_id = message["req_id"];
      const std::string type = message.value("type", "");
      const Json params = message.value("params", Json::object());
      std::string failure;
      {
        const std::lock_guard lock(server.mutex);
        failure = act(type, params);
      }
      Json result{{"type", "result"}, {"req_id", req_id}, {"success", failure.empty()}};
      if (!failure.empty()) {
        result["error_code"] = "refused";
        result["error_message"] = failure;
      }
      // Queued before this thread can run push() again, so the result of a subscription goes out
      // ahead of its first values.
      send(result);
    }

    // What the request does, under the server's lock; why it failed, else empty.
    std::string act(const std::string& type, const Json& params) {
      if (type == "dataref_subscribe_values") {
        for (const Json& entry : params.value("datarefs", Json::array())) {
          Dataref* dataref = server.by_id(entry.value("id", std::uint64_t(0)));
          if (dataref == nullptr) return "no dataref has that id";
          if (dataref->refused) return "this dataref cannot be subscribed to";
          // A new entry starts with no index list, which stands for the whole array. Indices from
          // later entries or requests add up: 2 and then 5 push two elements.
          std::optional<std::vector<int>>& indices = subscribed[dataref->id];
          if (entry.contains("index")) {
            if (!indices) indices.emplace();
            indices->push_back(entry["index"].get<int>());
          }
          // Makes the next push send the value even if it has not changed, so a repeated
          // subscription gets it again.
          last.erase(dataref->id);
          // Counts entries, not requests: one request naming three datarefs adds three.
          ++server.subscriptions;
        }
        return "";
      }
      if (type == "dataref_set_values") {
        for (const Json& entry : params.value("datarefs", Json::array())) {
          Dataref* dataref = server.by_id(entry.value("id", std::uint64_t(0)));
          if (dataref == nullptr) return "no dataref has that id";
          if (!dataref->writable) return "the dataref is not writable";
          std::optional<int> index;
          if (entry.contains("index")) index = entry["index"].get<int>();
          const double value = entry.at("value").get<double>();
          // Without an index the first element is written, while the log below keeps the index
          // empty, so a test can tell the two forms apart.
          dataref->values.at(std::size_t(index.value_or(0))) = value;
          // The request has only the id, so the name for the log is searched for.
          for (const auto& [name, known] : server.datarefs)
            if (known.id == dataref->id) server.writes.push_back({name, index, value});
        }
        return "";
      }
      if (type == "command_set_is_active") {
        for (const Json& entry : params.value("commands", Json::array())) {
          const std::uint64_t id = entry.value("id", std::uint64_t(0));
          const auto known = std::find_if(server.commands.begin(), server.commands.end(),
                                          [&](const auto& command) { return command.second == id; });
          if (known == server.commands.end()) return "no command has that id";
          // Only an activation is logged; a request with is_active false succeeds and leaves no
          // trace.
          if (entry.value("is_active", false)) server.run.push_back(known->first);
        }
        return "";
      }
      return "unknown request type";
    }

    void send(const Json& message) {
      out.push_back(message.dump());
      write_next();
    }
    // A WebSocket stream allows one write at a time, so messages wait in the queue and each
    // completed write starts the next.
    void write_next() {
      if (writing || out.empty() || !alive) return;
      writing = true;
      // The buffer points into the front string, which must stay until the write is done;
      // push_back on a deque leaves it in place.
      ws.async_write(asio::buffer(out.front()),
                     [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                       self->writing = false;
                       if (error) return;
                       self->out.pop_front();
                       self->write_next();
                     });
    }

    websocket::stream<beast::tcp_stream> ws;
    Server& server;
    asio::steady_timer timer;
    bool alive = true;
    bool writing = false;
    std::deque<std::string> out;
    std::map<std::uint64_t, std::optional<std::vector<int>>> subscribed;  // by id: the elements, none for the whole
    std::map<std::uint64_t, Json> last;                                   // by id: what was pushed last
  };

  // Listening before the thread starts means the port is known when the constructor returns. The
  // work guard keeps io.run() going after stop(), when no operation is pending, so that start()
  // can still post to it.
  Server() {
    listen(0);
    work.emplace(io.get_executor());
    thread = std::thread([this] { io.run(); });
  }

  // On the reader thread once it runs.
  void listen(int on) {
    const tcp::endpoint at(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(on));
    acceptor.open(at.protocol());
    // Lets start() bind the same port again while closed connections still linger on it.
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(at);
    acceptor.listen();
    // With 0 asked for, this is the port the system chose; start() passes it back in.
    port = acceptor.local_endpoint().port();
    asio::co_spawn(io, accept_loop(), asio::detached);
  }

  // Closing the sockets ends the coroutines waiting on them, and without the work guard io.run()
  // then returns, which the join waits for.
  ~Server() {
    asio::post(io, [this] {
      stopping = true;
      boost::system::error_code ignored;
      acceptor.close(ignored);
      close_all();
      work.reset();
    });
    thread.join();
  }

  // Closing the acceptor fails the pending accept and ends this loop; listen() starts a new one
  // each time.
  awaitable<void> accept_loop() {
    while (!stopping && acceptor.is_open()) {
      boost::system::error_code error;
      tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(use_awaitable, error));
      if (error) break;
      asio::co_spawn(io, serve(std::move(socket)), asio::detached);
    }
  }

  awaitable<void> serve(tcp::socket socket) {
    auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
    // Listed so that close_all() can also reach connections that have not upgraded.
    plain.insert(stream);
    // Kept across requests, since a read may already hold the start of the next one.
    beast::flat_buffer buffer;
    for (;;) {
      http::request<http::string_body> request;
      boost::system::error_code error;
      co_await http::async_read(*stream, buffer, request, asio::redirect_error(use_awaitable, error));
      if (error) break;
      if (websocket::is_upgrade(request) && request.target() == "/api/v2") {
        // Taken off the list before its socket is released, as from here the Connection owns it.
        plain.erase(stream);
        auto connection = std::make_shared<Connection>(stream->release_socket(), *this);
        co_await connection->run(std::move(request));
        co_return;
      }
      http::response<http::string_body> response = answer(request);
      co_await http::async_write(*stream, response, asio::redirect_error(use_awaitable, error));
      if (error || !request.keep_alive()) break;
    }
    plain.erase(stream);
  }

  // Every plain request counts as a lookup, those answered 403 or 404 too. A refused name is
  // checked first and holds for datarefs and commands alike.
  http::response<http::string_body> answer(const http::request<http::string_body>& request) {
    const std::string_view target = request.target();
    const std::string name = filtered_name(target);
    http::response<http::string_body> response{http::status::ok, request.version()};
    response.set(http::field::content_type, "application/json");
    response.keep_alive(request.keep_alive());
    Json body;
    {
      const std::lock_guard lock(mutex);
      ++lookups;
      if (refused_lookups.contains(name)) {
        response.result(http::status::forbidden);
        body = {{"error_code", "forbidden"}, {"error_message", "not for you"}};
      } else if (target.starts_with("/api/v2/datarefs?") && datarefs.contains(name)) {
        const Dataref& dataref = datarefs.at(name);
        body = {{"data", Json::array({{{"id", dataref.id},
                                       {"name", name},
                                       {"value_type", dataref.type},
                                       {"is_writable", dataref.writable}}})}};
      } else if (target.starts_with("/api/v2/commands?") && commands.contains(name)) {
        body = {{"data", Json::array({{{"id", commands.at(name)}, {"name", name}, {"description", "a command"}}})}};
      } else {
        response.result(http::status::not_found);
        body = {{"error_code", "not_found"}, {"error_message", "no such name: " + name}};
      }
    }
    response.body() = body.dump();
    // Sets the content length from the body, so it has to come after it.
    response.prepare_payload();
    return response;
  }

  // The caller holds the mutex, for as long as it uses the pointer too.
  Dataref* by_id(std::uint64_t id) {
    for (auto& [name, dataref] : datarefs)
      if (dataref.id == id) return &dataref;
    return nullptr;
  }

  // Runs on the io thread. The closes only make pending reads fail; the coroutines take themselves
  // out of the sets later, so the loops here are not disturbed.
  void close_all() {
    boost::system::error_code ignored;
    for (const auto& connection : open) beast::get_lowest_layer(connection->ws).socket().close(ignored);
    for (const auto& stream : plain) stream->socket().close(ignored);
  }

  // Declared before the acceptor and the socket sets, so that it is destroyed after them.
  asio::io_context io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;  // while it may start again
  tcp::acceptor acceptor{io};
  int port = 0;
  bool stopping = false;
  std::set<std::shared_ptr<Connection>> open;          // the reader thread's
  std::set<std::shared_ptr<beast::tcp_stream>> plain;  // the reader thread's

  // Guards the members from datarefs to sessions, which both threads use.
  mutable std::mutex mutex;
  std::map<std::string, Dataref> datarefs;
  std::map<std::string, std::uint64_t> commands;
  std::set<std::string> refused_lookups;
  // One counter serves datarefs and commands and never goes back, so no two share an id and an old
  // id finds nothing.
  std::uint64_t next_id = 1001;
  std::vector<std::string> run;
  std::vector<Write> writes;
  std::size_t lookups = 0;
  std::size_t subscriptions = 0;
  std::size_t sessions = 1;
  std::thread thread;
};

StandInXPlaneWeb::StandInXPlaneWeb() : server_(std::make_unique<Server>()) {}
StandInXPlaneWeb::~StandInXPlaneWeb() = default;

int StandInXPlaneWeb::port() const { return server_->port; }

void StandInXPlaneWeb::define(const std::string& name, const std::string& value_type, bool writable,
                              std::vector<double> values) {
  const std::lock_guard lock(server_->mutex);
  // Keeps values.at(0) valid for reads and pushes.
  if (values.empty()) values.push_back(0);
  // Defining a name again replaces it whole: new id, new values, and no longer refused.
  server_->datarefs[name] = {server_->next_id++, value_type, writable, std::move(values)};
}

void StandInXPlaneWeb::define_command(const std::string& name) {
  const std::lock_guard lock(server_->mutex);
  server_->commands[name] = server_->next_id++;
}

void StandInXPlaneWeb::set(const std::string& name, double value, int index) {
  const std::lock_guard lock(server_->mutex);
  // An unknown name or index throws std::out_of_range into the test. Subscribers get the new value
  // at their next push, about 100 ms later at most.
  server_->datarefs.at(name).values.at(std::size_t(index)) = value;
}

std::uint64_t StandInXPlaneWeb::id(const std::string& name) const {
  const std::lock_guard lock(server_->mutex);
  // A name that is both a dataref and a command gives the dataref's id.
  if (server_->datarefs.contains(name)) return server_->datarefs.at(name).id;
  return server_->commands.at(name);
}

double StandInXPlaneWeb::value(const std::string& name, int index) const {
  const std::lock_guard lock(server_->mutex);
  return server_->datarefs.at(name).values.at(std::size_t(index));
}

void StandInXPlaneWeb::refuse_subscription(const std::string& name) {
  const std::lock_guard lock(server_->mutex);
  // Checked only when a subscription is asked for, so one already taken goes on getting values.
  server_->datarefs.at(name).refused = true;
}

void StandInXPlaneWeb::refuse_lookup(const std::string& name) {
  const std::lock_guard lock(server_->mutex);
  // The name need not be defined, now or later.
  server_->refused_lookups.insert(name);
}

std::vector<std::string> StandInXPlaneWeb::commands() const {
  const std::lock_guard lock(server_->mutex);
  return server_->run;
}

std::vector<StandInXPlaneWeb::Write> StandInXPlaneWeb::writes() const {
  const std::lock_guard lock(server_->mutex);
  return server_->writes;
}

std::size_t StandInXPlaneWeb::lookups() const {
  const std::lock_guard lock(server_->mutex);
  return server_->lookups;
}

std::size_t StandInXPlaneWeb::subscriptions() const {
  const std::lock_guard lock(server_->mutex);
  return server_->subscriptions;
}

std::size_t StandInXPlaneWeb::connections() const {
  std::promise<std::size_t> count;
  // The set is the io thread's, so it is counted there; the captured reference holds because this
  // call waits for the result.
  asio::post(server_->io, [&] { count.set_value(server_->open.size()); });
  return count.get_future().get();
}

std::size_t StandInXPlaneWeb::sessions() const {
  const std::lock_guard lock(server_->mutex);
  return server_->sessions;
}

void StandInXPlaneWeb::push_raw(const std::string& text) {
  std::promise<void> done;
  asio::post(server_->io, [&] {
    for (const auto& connection : server_->open) {
      // Goes through the same queue as other messages, so it cannot cut into a write under way.
      // The call returns once the text is queued, which may be before it is sent.
      connection->out.push_back(text);
      connection->write_next();
    }
    done.set_value();
  });
  done.get_future().get();
}

void StandInXPlaneWeb::restart() {
  std::promise<void> done;
  asio::post(server_->io, [&] {
    {
      const std::lock_guard lock(server_->mutex);
      // Ids change before the connections close, so a client that reconnects cannot look up an old
      // one. With datarefs 1001 and 1002 and command 1003, they become 1004, 1005 and 1006.
      for (auto& [name, dataref] : server_->datarefs) dataref.id = server_->next_id++;
      for (auto& [name, id] : server_->commands) id = server_->next_id++;
      ++server_->sessions;
    }
    server_->close_all();
    done.set_value();
  });
  done.get_future().get();
}

// Definitions, ids and logs stay as they are, and the session count does not rise; only restart()
// changes ids.
void StandInXPlaneWeb::stop() {
  std::promise<void> done;
  asio::post(server_->io, [&] {
    boost::system::error_code ignored;
    server_->acceptor.close(ignored);
    server_->close_all();
    done.set_value();
  });
  done.get_future().get();
}

// Belongs after stop(), as an acceptor that is still open cannot be opened again.
void StandInXPlaneWeb::start() {
  std::promise<void> done;
  asio::post(server_->io, [&] {
    server_->listen(server_->port);
    done.set_value();
  });
  done.get_future().get();
}

bool StandInXPlaneWeb::wait_until(const std::function<bool()>& condition) const {
  return eventually(condition, std::chrono::seconds(5));
}
