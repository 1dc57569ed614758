#include "host/serve/http_connection.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <iterator>
#include <optional>

#include "host/serve/push_session.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// The bytes are no HTTP request (as opposed to a connection that broke or ended).
bool is_malformed(const beast::error_code& error) {
  return error.category() == beast::error_code(http::error::bad_target).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message &&
         error != http::error::need_more;
}

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(asio::ip::tcp::socket socket, HttpService& service)
      : stream_(std::move(socket)), service_(service), limits_(service.limits) {
    ++service_.connections;
  }
  ~HttpConnection() { --service_.connections; }

  void start() {
    if (service_.connections > limits_.connections) {
      beast::error_code ignored;
      stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      return;
    }
    stream_.socket().set_option(asio::ip::tcp::no_delay(true));
    read_head();
  }

 private:
  void read_head() {
    parser_.emplace();
    parser_->header_limit(std::uint32_t(limits_.head_bytes));
    parser_->body_limit(limits_.body_bytes);
    stream_.expires_after(limits_.head_time);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code e, std::size_t) { self->on_head(e); });
  }

  void on_head(beast::error_code error) {
    if (error) return end_for(error);
    const Request& head = parser_->get();
    if (std::size_t(std::distance(head.begin(), head.end())) > limits_.header_lines)
      return refuse(431, "the request has more than " + std::to_string(limits_.header_lines) + " header lines");
    if (beast::websocket::is_upgrade(head)) return upgrade();
    if (parser_->is_done()) return on_body({});
    stream_.expires_after(limits_.body_time);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code e, std::size_t) { self->on_body(e); });
  }

  void on_body(beast::error_code error) {
    if (error) return end_for(error);
    stream_.expires_never();
    auto request = std::make_shared<Request>(parser_->release());
    // The answer is worked out off the I/O thread, so a slow one holds up no other connection.
    const std::optional<RequestTarget> target = read_request_target(request->target());
    const bool costly = target && service_.costly && service_.costly_workers != nullptr && service_.costly(target->path);
    asio::post(costly ? *service_.costly_workers : *service_.workers, [self = shared_from_this(), request] {
      WorkbenchReply reply = self->answer(*request);
      asio::post(self->stream_.get_executor(), [self, request, reply = std::move(reply)]() mutable {
        self->write(*request, std::move(reply), request->keep_alive());
      });
    });
  }

  // A request that broke a limit or is no HTTP is refused; a connection that
  // broke, ended or missed a deadline is closed.
  void end_for(const beast::error_code& error) {
    if (error == http::error::header_limit)
      return refuse(431, "the request's head is longer than " + std::to_string(limits_.head_bytes) + " bytes");
    // Found from the Content-Length as the head ends, or as the body arrives.
    if (error == http::error::body_limit)
      return refuse(413, "the request body is larger than " + std::to_string(limits_.body_bytes) + " bytes");
    if (is_malformed(error)) return refuse(400, "the request cannot be read: " + error.message());
    close();
  }

  WorkbenchReply answer(const Request& request) const {
    const std::optional<RequestTarget> target = read_request_target(request.target());
    if (!target) return error_reply(400, "the request's target cannot be read");
    return service_.answer(
        WorkbenchRequest{std::string(request.method_string()), target->path, target->query, request.body()});
  }

  void write(const Request& request, WorkbenchReply reply, bool keep_alive) {
    auto response = std::make_shared<Response>(http::status(reply.status), 11);
    response->set(http::field::content_type, reply.content_type);
    // The page is worked on while it is served: never cached.
    response->set(http::field::cache_control, "no-store");
    response->keep_alive(keep_alive);
    if (request.method() == http::verb::head) {
      response->content_length(reply.body.size());
    } else {
      response->body() = std::move(reply.body);
      response->prepare_payload();
    }
    stream_.expires_after(limits_.write_time);
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code e, std::size_t) {
      if (e || !response->keep_alive()) return self->close();
      self->read_head();
    });
  }

  // A request that broke a limit: answered, and the connection closed, since
  // what follows it on the wire can no longer be read.
  void refuse(int status, const std::string& message) {
    Request none;
    write(none, error_reply(status, message), false);
  }

  void upgrade() {
    const RequestTarget target = read_request_target(parser_->get().target()).value_or(RequestTarget{});
    PushHub* hub = service_.push ? service_.push(target.path) : nullptr;
    if (hub == nullptr) return refuse(404, "no WebSocket at " + target.path + "; the push is at /api/push");
    std::string why;
    const std::optional<PictureRequest> query = read_push_query(target, why);
    if (!query) return refuse(400, why);
    start_push_session(std::move(stream_), parser_->release(), *query, *hub, service_);
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  }

  beast::tcp_stream stream_;
  HttpService& service_;
  const HttpLimits& limits_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

void serve_http_connection(asio::ip::tcp::socket socket, HttpService& service) {
  std::make_shared<HttpConnection>(std::move(socket), service)->start();
}
