/*
 * Pushes one page's changes over a WebSocket: after the handshake the session joins the hub, keeps
 * a read outstanding and starts a round. A round runs compose, the hub's ask, deliver, send,
 * send_state and done. busy_ spans it, and an offer that comes meanwhile only sets pending_, so
 * done starts another round. Calls from the hub are posted to the socket's executor before they
 * touch the flags. since_, source_ and state_ move on only after a write succeeds, so they tell
 * what was handed to the socket.
 */
#include "host/serve/push_session.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "host/serve/http_service.h"
#include "host/serve/push_hub.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

constexpr std::size_t kLargestPageMessage = 1024;  // the page sends nothing but control frames

// Must be owned by a shared_ptr before start is called: each asynchronous step takes
// shared_from_this() to keep the session alive until its callback has run.
class WebSocketPush final : public PushSession, public std::enable_shared_from_this<WebSocketPush> {
 public:
  WebSocketPush(beast::tcp_stream stream, const PushQuery& query, PushHub& hub, HttpService& service,
                ConnectionTicket ticket, std::optional<AccessGrant> grant)
      : socket_(std::move(stream)), timer_(socket_.get_executor()), ticket_(std::move(ticket)), grant_(grant), hub_(hub),
        service_(service), since_(query.pictures.since), format_(query.pictures.format),
        scale_(query.pictures.scale), takes_state_(query.state) {}

  void start(beast::http::request<beast::http::string_body> request) {
    // The WebSocket layer applies its own timeouts from here on, so the TCP stream's separate
    // expiry is turned off.
    beast::get_lowest_layer(socket_).expires_never();
    websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeouts.handshake_timeout = service_.limits.head_time;
    // A page that answers no ping within this long is gone.
    timeouts.idle_timeout = 2 * service_.limits.write_time;
    // Beast pings after half the idle timeout without traffic. That is one write_time here, which
    // leaves the other for the pong.
    timeouts.keep_alive_pings = true;
    socket_.set_option(timeouts);
    socket_.read_message_max(kLargestPageMessage);
    socket_.text(true);
    // A failed handshake has joined nothing and left nothing pending, so dropping this handler's
    // reference destroys the session and its ticket.
    socket_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
      if (error) return;
      try {
        self->hub_.join(self);
      } catch (const std::exception&) {
        return self->end();
      }
      self->read();
      self->compose();
    });
  }

  PictureFormat format() const override { return format_; }
  double scale() const override { return scale_; }
  bool takes_state() const override { return takes_state_; }
  const std::optional<AccessGrant>& grant() const override { return grant_; }

  void expire() override {
    asio::post(socket_.get_executor(), [self = shared_from_this()] {
      if (self->closed_) return;
      // Set before the close frame is sent: compose and send then start nothing more, and end
      // returns early instead of cutting the socket under the closing handshake.
      self->closed_ = true;
      self->timer_.cancel();
      self->socket_.async_close(websocket::close_reason(websocket::close_code(kLinkExpiredClose), "link expired"),
                                [self](beast::error_code) { self->end_now(); });
    });
  }

  void offer() override {
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->compose(); });
  }

  void deliver(PushMessage message) override {
    asio::post(socket_.get_executor(), [self = shared_from_this(), message = std::move(message)] { self->send(message); });
  }

 private:
  // The page's frames are read only for the socket's control frames (close, pong).
  void read() {
    socket_.async_read(incoming_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->end();
      self->incoming_.clear();
      self->read();
    });
  }

  void compose() {
    if (closed_) return;
    if (busy_) {
      // A flag is enough, however many offers arrive: the next round asks from the since_ that
      // holds by then and so covers them together.
      pending_ = true;
      return;
    }
    busy_ = true;
    // Made on its scale's thread: the first page to ask makes it for all that hold the same paint.
    hub_.ask(shared_from_this(), since_);
  }

  // The paint's message first; nothing new there, the state's, for a page that takes it.
  void send(const PushMessage& message) {
    if (closed_) return;
    // Until something has been sent, since_ is only the page's claim from its query. A page that
    // connects with since=7 is still sent a message of paint 7; a second one from the same source
    // is skipped.
    if (!message.text || (sent_any_ && message.paint == since_ && message.source == source_)) return send_state();
    write(message.text, [self = shared_from_this(), message](std::size_t bytes) {
      if (const auto& written = self->hub_.watching().written)
        written(*self, message.paint, bytes, PushWatch::Clock::now());
      self->since_ = message.paint;
      self->source_ = message.source;
      self->sent_any_ = true;
      self->send_state();
    });
  }

  void send_state() {
    std::optional<StateMessage> state;
    if (takes_state_) state = hub_.state_after(state_);
    if (!state) return done();
    write(state->text, [self = shared_from_this(), number = state->number](std::size_t) {
      self->state_ = number;
      self->done();
    });
  }

  // One message in flight, within the write deadline; `written` once it is taken.
  template <typename Written>
  void write(const std::shared_ptr<const std::string>& text, Written written) {
    // The deadline covers the whole write. Cancelling the timer ends the wait with an error, so
    // only a real expiry closes the session.
    timer_.expires_after(service_.limits.write_time);
    timer_.async_wait([self = shared_from_this()](beast::error_code error) {
      if (!error) self->end();  // the page took too long: let it reconnect
    });
    // The buffer only points at the string, so the handler holds `text` to keep the bytes alive
    // until the write completes.
    socket_.async_write(asio::buffer(*text),
                        [self = shared_from_this(), text, written](beast::error_code error, std::size_t bytes) {
                          self->timer_.cancel();
                          if (error) return self->end();
                          written(bytes);
                        });
  }

  void done() {
    busy_ = false;
    if (!pending_) return;
    pending_ = false;
    compose();
  }

  void end() {
    if (closed_) return;
    closed_ = true;
    end_now();
  }

  // Closes without a handshake, which makes outstanding reads and writes fail and let go of the
  // session. expire calls it directly, because closed_ is already set and end would do nothing.
  void end_now() {
    timer_.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(socket_).socket().close(ignored);
  }

  websocket::stream<beast::tcp_stream> socket_;
  asio::steady_timer timer_;
  beast::flat_buffer incoming_;
  ConnectionTicket ticket_;  // the connection's place and its push's
  std::optional<AccessGrant> grant_;
  // The hub and the service are held by reference and must outlive each session.
  PushHub& hub_;
  HttpService& service_;
  std::uint64_t since_;
  PictureFormat format_;
  double scale_;
  bool takes_state_;
  std::uint64_t state_ = 0;  // the state the page holds
  std::string source_;
  bool sent_any_ = false;
  bool busy_ = false;     // a message is being made or written
  bool pending_ = false;  // something new came meanwhile
  bool closed_ = false;
};

}  // namespace

// Wraps the target in a bodiless GET so that the API's own argument readers judge it. `state` must
// be 0 or 1 and is 0 when left out.
std::optional<PushQuery> read_push_query(const RequestTarget& target, std::string& why) {
  try {
    const ServerRequest request{"GET", target.path, target.query, ""};
    return PushQuery{picture_request(request), query_integer(request, "state", 0, 0, 1) == 1};
  } catch (const ApiError& e) {
    why = e.what();
    return std::nullopt;
  }
}

void start_push_session(beast::tcp_stream stream, beast::http::request<beast::http::string_body> request,
                        const PushQuery& query, PushHub& hub, HttpService& service, ConnectionTicket ticket,
                        std::optional<AccessGrant> grant) {
  std::make_shared<WebSocketPush>(std::move(stream), query, hub, service, std::move(ticket), grant)
      ->start(std::move(request));
}
