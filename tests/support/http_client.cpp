/*
 * Blocking clients whose timed waits are built from asynchronous Asio operations. Each object owns
 * an io_context: a read is started on it, then `run` drives the context until the handlers are
 * done or time is up, when a cancel step ends the operation. Results come back through locals that
 * the handlers capture by reference. The HTTP client keeps its socket from one request to the
 * next, the raw connection remembers that the server closed it, and the WebSocket client is
 * finished after its first failed read.
 */
#include "tests/support/http_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <array>
#include <functional>
#include <stdexcept>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

tcp::endpoint loopback(int port) { return {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}; }

// Binding to port 0 fixes the source address and leaves the source port to the system. Each step
// runs only if the one before succeeded, so `error` keeps the first failure.
void connect_from(tcp::socket& socket, const std::string& from, int port, beast::error_code& error) {
  socket.open(tcp::v4(), error);
  if (!error) socket.bind({asio::ip::make_address(from), 0}, error);
  if (!error) socket.connect(loopback(port), error);
}

void connect_from(tcp::socket& socket, const std::string& from, int port) {
  beast::error_code error;
  connect_from(socket, from, port, error);
  if (error) throw beast::system_error(error);
}

// Runs the context until its work is done or `timeout` passes; on the timeout
// cancels what is pending, lets it finish, and returns false.
template <class Cancel>
bool run(asio::io_context& io, std::chrono::milliseconds timeout, Cancel cancel) {
  // A context that ran out of work stays stopped, and without this a second call on it would
  // return at once without running anything.
  io.restart();
  io.run_for(timeout);
  // Stopped means no work was left, so every handler has run; otherwise the time passed with an
  // operation pending.
  if (io.stopped()) return true;
  cancel();
  io.restart();
  // The cancelled handlers must run before this returns, because they write to locals of the
  // caller that are gone soon after.
  io.run();
  return false;
}

}  // namespace

struct HttpClient::Connection {
  // Declared before the socket, so that it is destroyed after it.
  asio::io_context io;
  std::optional<tcp::socket> socket;
  // May hold bytes read beyond one response, so it lives as long as the socket and is emptied when
  // a new one is opened.
  beast::flat_buffer buffer;
  int port;
  std::chrono::milliseconds timeout;
  std::string from;

  // One exchange on the open connection; nullopt when it broke.
  std::optional<HttpReply> exchange(const http::request<http::string_body>& request) {
    std::optional<HttpReply> reply;
    http::response_parser<http::string_body> parser;
    // 64 MiB, in place of Beast's smaller default for a response body.
    parser.body_limit(64 * 1024 * 1024);
    // The read starts from the write's handler, so a failure of either leaves `reply` empty and
    // the context without work.
    http::async_write(*socket, request, [&](beast::error_code error, std::size_t) {
      if (error) return;
      http::async_read(*socket, buffer, parser, [&](beast::error_code read_error, std::size_t) {
        if (read_error) return;
        const auto& response = parser.get();
        reply = HttpReply{int(response.result_int()), std::string(response[http::field::content_type]), response.body(),
                          !response.keep_alive()};
      });
    });
    if (!run(io, timeout, [&] { socket->close(); })) {
      socket.reset();
      return std::nullopt;
    }
    return reply;
  }
};

HttpClient::HttpClient(int port, std::chrono::milliseconds timeout, const std::string& from)
    : connection_(std::make_unique<Connection>()) {
  connection_->port = port;
  connection_->timeout = timeout;
  connection_->from = from;
}

HttpClient::~HttpClient() = default;

HttpReply HttpClient::request(const std::string& method, const std::string& target, const std::string& body) {
  Connection& c = *connection_;
  // 11 stands for HTTP/1.1, under which a connection stays open unless one side says otherwise.
  http::request<http::string_body> request(http::string_to_verb(method), target, 11);
  // A method Beast has no verb for is sent as the text given.
  if (request.method() == http::verb::unknown) request.method_string(method);
  request.set(http::field::host, "127.0.0.1");
  if (!body.empty() || method == "POST") {
    request.set(http::field::content_type, "application/json");
    request.body() = body;
    // Sets Content-Length from the body; a POST with an empty body still gets one, of 0.
    request.prepare_payload();
  }
  // A kept connection the server has let go is opened afresh, once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Noted before a socket is opened below: only a connection left from an earlier request earns
    // the second attempt, as a failure on a fresh one is final.
    const bool reused = c.socket.has_value();
    if (!c.socket) {
      c.socket.emplace(c.io);
      c.buffer.clear();
      beast::error_code error;
      connect_from(*c.socket, c.from, c.port, error);
      if (!error) c.socket->set_option(tcp::no_delay(true), error);
      if (error) {
        c.socket.reset();
        // The default reply has status 0, which tells the caller there was no answer.
        return {};
      }
    }
    std::optional<HttpReply> reply = c.exchange(request);
    if (reply) {
      if (reply->closes) c.socket.reset();
      return *reply;
    }
    c.socket.reset();
    if (!reused) break;
  }
  return {};
}

struct RawConnection::Socket {
  asio::io_context io;
  tcp::socket socket{io};
  bool closed = false;  // by the server, as a read found
};

RawConnection::RawConnection(int port, const std::string& from) : socket_(std::make_unique<Socket>()) {
  connect_from(socket_->socket, from, port);
}

RawConnection::~RawConnection() = default;

bool RawConnection::send(const std::string& bytes) {
  beast::error_code error;
  asio::write(socket_->socket, asio::buffer(bytes), error);
  return !error;
}

RawConnection::Read RawConnection::read(std::chrono::milliseconds timeout) {
  Read read;
  // Closed once, closed for good: a socket read again after its end may wait for nothing.
  if (socket_->closed) {
    read.closed = true;
    return read;
  }
  std::array<char, 4096> chunk{};
  // Reads one chunk and, from its handler, starts the next, until an error ends the chain. The
  // handler refers to `more` itself, which stays alive because `run` returns only when no handler
  // is left.
  std::function<void()> more = [&] {
    socket_->socket.async_read_some(asio::buffer(chunk), [&](beast::error_code error, std::size_t n) {
      read.bytes.append(chunk.data(), n);
      if (!error) return more();
      // Cancelled at the timeout, the connection is still open.
      read.closed = error != asio::error::operation_aborted;
    });
  };
  more();
  // Cancels rather than closes, so a later call can go on reading the same connection.
  run(socket_->io, timeout, [&] { socket_->socket.cancel(); });
  socket_->closed = read.closed;
  return read;
}

std::string RawConnection::read_until_closed(std::chrono::milliseconds timeout) { return read(timeout).bytes; }

bool RawConnection::closed_within(std::chrono::milliseconds timeout) { return read(timeout).closed; }

struct PushClient::Socket {
  asio::io_context io;
  beast::websocket::stream<tcp::socket> socket{io};
  beast::flat_buffer buffer;
  bool closed = false;
};

PushClient::PushClient(int port, const std::string& target, const std::string& from)
    : socket_(std::make_unique<Socket>()) {
  Socket& s = *socket_;
  connect_from(s.socket.next_layer(), from, port);
  s.socket.read_message_max(64 * 1024 * 1024);
  beast::error_code error;
  beast::websocket::response_type answer;
  s.socket.handshake(answer, "127.0.0.1:" + std::to_string(port), target, error);
  // A server that refuses the upgrade answers with an ordinary HTTP response, whose status and
  // body go into the exception.
  if (error)
    throw std::runtime_error("the push's handshake failed: " + error.message() + " (" +
                             std::to_string(answer.result_int()) + " " + answer.body() + ")");
}

PushClient::~PushClient() = default;

std::optional<std::string> PushClient::next(std::chrono::milliseconds timeout) {
  Socket& s = *socket_;
  if (s.closed) return std::nullopt;
  std::optional<std::string> message;
  s.socket.async_read(s.buffer, [&](beast::error_code error, std::size_t) {
    if (error) {
      s.closed = true;
      return;
    }
    message = beast::buffers_to_string(s.buffer.data());
    // Without this the next message would be appended to this one.
    s.buffer.consume(s.buffer.size());
  });
  // A read cut short leaves the stream unusable: this client is then done.
  run(s.io, timeout, [&] {
    beast::error_code ignored;
    s.socket.next_layer().close(ignored);
  });
  return message;
}

bool PushClient::closed() const { return socket_->closed; }
