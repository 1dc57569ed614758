#include "host/serve/http_connection.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <array>
#include <iterator>
#include <optional>
#include <variant>

#include "host/access/access_pages.h"
#include "host/access/security_headers.h"
#include "host/serve/media_types.h"
#include "host/serve/push_session.h"
#include "host/serve/request_target.h"
#include "host/serve/server_access.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// The fields the access checks and the API read: a request with two of one is
// refused, since one reader could take the first and another the second.
constexpr http::field kFieldsReadOnce[] = {http::field::host, http::field::origin, http::field::content_type,
                                           http::field::authorization, http::field::cookie};

// The answer's head and body, in the request's HTTP version, with the fields
// every answer carries (host/access/security_headers.h) for the Host accepted,
// if one was; only the head's fields for a HEAD request.
std::shared_ptr<Response> response_of(ServerReply reply, unsigned version, bool head_only, bool keep_alive,
                                      const std::optional<HostName>& host) {
  auto response = std::make_shared<Response>(http::status(reply.status), version);
  response->set(http::field::content_type, reply.content_type);
  for (const auto& [name, value] : reply.headers) response->set(name, value);
  for (const HeaderField& field : security_headers(host))
    response->set(beast::string_view(field.name.data(), field.name.size()), field.value);
  response->keep_alive(keep_alive);
  if (head_only) {
    response->content_length(reply.body.size());
  } else {
    response->body() = std::move(reply.body);
    response->prepare_payload();
  }
  return response;
}

// A connection or a push past a bound: 503, when to try again, and which bound it met.
std::shared_ptr<Response> busy_response(ConnectionBound met, const HttpLimits& limits) {
  std::shared_ptr<Response> response =
      response_of(error_reply(503, bound_message(met, limits)), 11, false, false, std::nullopt);
  response->set(http::field::retry_after, std::to_string(limits.retry_after.count()));
  return response;
}

// The bytes are no HTTP request (as opposed to a connection that broke or ended).
bool is_malformed(const beast::error_code& error) {
  return error.category() == beast::error_code(http::error::bad_target).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message &&
         error != http::error::need_more;
}

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(asio::ip::tcp::socket socket, const asio::ip::tcp::endpoint& client, ConnectionTicket ticket,
                 HttpService& service)
      : stream_(std::move(socket)), client_(client), ticket_(std::move(ticket)), service_(service),
        limits_(service.limits) {}

  void start() {
    beast::error_code ignored;
    stream_.socket().set_option(asio::ip::tcp::no_delay(true), ignored);
    read_head();
  }

 private:
  void read_head() {
    access_ = {};
    target_ = {};
    route_ = {};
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
    for (const http::field field : kFieldsReadOnce)
      if (head.count(field) > 1)
        return refuse(400, "the request has more than one " + std::string(http::to_string(field)) + " header");
    const std::optional<RequestTarget> target = read_request_target(head.target());
    if (!target) return refuse(400, "the request's target cannot be read");
    target_ = *target;
    route_ = service_.route(head.method_string(), target_);
    // Before the body is read, and before a push takes a place.
    access_ = service_.access.decide(head, target_, client_.address(), route_.role);
    if (!access_.admitted) return refuse_access(head);
    if (access_.landing) return land(head);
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
    asio::post(route_.costly ? *service_.costly_workers : *service_.workers,
               [self = shared_from_this(), request, target = target_, route = route_, role = access_.role] {
      ServerReply reply = self->service_.answer(
          ServerRequest{std::string(request->method_string()), target.path, target.query, request->body()}, route,
          role);
      asio::post(self->stream_.get_executor(), [self, request, reply = std::move(reply)]() mutable {
        self->service_.log.request(self->client_, request->method_string(), request->target(), reply.status);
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
    // A peer that ends its connection between requests, or leaves it idle
    // until its deadline, as a browser keeps one alive, has done nothing wrong.
    const bool idle = error == beast::error::timeout && buffer_.size() == 0 && !parser_->got_some();
    if (error != http::error::end_of_stream && error != asio::error::operation_aborted && !idle)
      service_.log.error(client_, error == beast::error::timeout ? "closed: past its deadline to send a request"
                                                                 : "closed: " + error.message());
    close();
  }

  void write(const Request& request, ServerReply reply, bool keep_alive) {
    send(response_of(std::move(reply), request.version(), request.method() == http::verb::head, keep_alive,
                     access_.host));
  }

  void send(const std::shared_ptr<Response>& response) {
    stream_.expires_after(limits_.write_time);
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code e, std::size_t) {
      if (e) self->service_.log.error(self->client_, "closed: its answer was not taken: " + e.message());
      if (e || !response->keep_alive()) return self->close();
      self->read_head();
    });
  }

  // A request that broke a limit: answered, and the connection closed, since
  // what follows it on the wire can no longer be read.
  void refuse(int status, const std::string& message) {
    service_.log.error(client_, "refused (" + std::to_string(status) + "): " + message);
    Request none;
    write(none, error_reply(status, message), false);
  }

  // A request the access checks refused: said, as a page for a page opened
  // without its link, and the connection closed, its body unread.
  void refuse_access(const Request& head) {
    service_.log.error(client_, "refused (" + std::to_string(access_.status) + "): " + access_.message);
    ServerReply reply = access_.link_needed_page
                            ? ServerReply{access_.status, std::string(media_type_of_extension(".html")),
                                          link_needed_page(access_.expired), {}}
                            : error_reply(access_.status, access_.message);
    if (access_.retry_after) reply.headers.emplace_back("Retry-After", std::to_string(access_.retry_after->count()));
    if (access_.set_cookie) reply.headers.emplace_back("Set-Cookie", *access_.set_cookie);
    write(head, std::move(reply), false);
  }

  // A page opened from its link: the key becomes a cookie, and the page moves
  // on to its address without the key.
  void land(const Request& head) {
    ServerReply reply{200, std::string(media_type_of_extension(".html")), link_landing_page(*access_.landing), {}};
    reply.headers.emplace_back("Set-Cookie", *access_.set_cookie);
    write(head, std::move(reply), head.keep_alive() && parser_->is_done());
  }

  void upgrade() {
    const RequestTarget& target = target_;
    PushHub* hub = route_.push;
    if (hub == nullptr) return refuse(404, "no WebSocket at " + target.path + "; the push is at /api/push");
    std::string why;
    const std::optional<PushQuery> query = read_push_query(target, why);
    if (!query) return refuse(400, why);
    if (const std::optional<ConnectionBound> met = service_.clients.make_push(ticket_, limits_)) {
      service_.log.error(client_, "refused (503): " + bound_message(*met, limits_));
      return send(busy_response(*met, limits_));
    }
    start_push_session(std::move(stream_), parser_->release(), *query, *hub, service_, std::move(ticket_),
                       access_.grant);
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  }

  beast::tcp_stream stream_;
  const asio::ip::tcp::endpoint client_;
  ConnectionTicket ticket_;
  HttpService& service_;
  const HttpLimits& limits_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  RequestTarget target_;   // the request's, once its head is read
  RequestRoute route_;     // the request's, once its head is read
  AccessDecision access_;  // the request's, once its head is read
};

// A connection past a bound, answered as soon as it is taken, before its
// request is read. The request is then read and dropped, within the time and
// bytes a head may take, so that closing does not reset the connection under
// the answer. At most `connections` refused ones linger so at once; past that
// one is closed as soon as its answer is written.
class RefusedConnection : public std::enable_shared_from_this<RefusedConnection> {
 public:
  RefusedConnection(asio::ip::tcp::socket socket, ConnectionBound met, HttpService& service)
      : stream_(std::move(socket)), service_(service), limits_(service.limits),
        response_(busy_response(met, service.limits)), drains_(++service.refusing <= service.limits.connections) {}
  ~RefusedConnection() { --service_.refusing; }

  void start() {
    stream_.expires_after(limits_.write_time);
    http::async_write(stream_, *response_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      beast::error_code ignored;
      self->stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
      if (error || !self->drains_) return;
      self->stream_.expires_after(self->limits_.head_time);
      self->drain();
    });
  }

 private:
  void drain() {
    stream_.async_read_some(asio::buffer(scrap_), [self = shared_from_this()](beast::error_code error, std::size_t n) {
      self->drained_ += n;
      if (!error && self->drained_ <= self->limits_.head_bytes) self->drain();
    });
  }

  beast::tcp_stream stream_;
  HttpService& service_;
  const HttpLimits& limits_;
  std::shared_ptr<Response> response_;
  const bool drains_;
  std::array<char, 1024> scrap_{};
  std::size_t drained_ = 0;
};

}  // namespace

void serve_http_connection(asio::ip::tcp::socket socket, HttpService& service) {
  beast::error_code error;
  const asio::ip::tcp::endpoint client = socket.remote_endpoint(error);
  if (error) return;  // gone already
  std::variant<ConnectionTicket, ConnectionBound> admitted = service.clients.admit(client.address(), service.limits);
  if (const ConnectionBound* met = std::get_if<ConnectionBound>(&admitted)) {
    service.log.error(client, "refused (503): " + bound_message(*met, service.limits));
    return std::make_shared<RefusedConnection>(std::move(socket), *met, service)->start();
  }
  std::make_shared<HttpConnection>(std::move(socket), client, std::get<ConnectionTicket>(std::move(admitted)), service)
      ->start();
}
