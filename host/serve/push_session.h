#pragma once
// One page's push: a WebSocket that is sent the panel's changes after the paint
// the page holds. It holds at most one message in flight: a page that reads
// slowly is sent, when it is ready, the union of what changed since its last
// message (or the whole panel), never a queue. A message not taken within the
// write deadline closes the socket; the page reconnects and catches up.
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "host/access/access_role.h"
#include "host/access/key_store.h"
#include "host/serve/api_arguments.h"
#include "host/serve/request_target.h"

class ConnectionTicket;
class PushHub;
struct HttpService;

// /api/push?since=N&format=png|webp&scale=S&state=1, read as /api/changes
// reads it, and whether the page takes the panel's state too (state=1: a
// workbench page); nullopt, with `why` said, for a query the push cannot take.
struct PushQuery {
  PictureRequest pictures;
  bool state = false;
};
// The state is more than the push's own role may see (server_routes.cpp).
inline constexpr AccessRole kPushStateRole = AccessRole::Workbench;
std::optional<PushQuery> read_push_query(const RequestTarget& target, std::string& why);

// Accepts the WebSocket of a request for the push and joins it to the hub.
// The ticket holds the connection's place and its push's while it lasts; the
// grant, the key the page was let in with (none with keys off), until it is
// replaced: the page is then closed with kLinkExpiredClose.
void start_push_session(boost::beast::tcp_stream stream, boost::beast::http::request<boost::beast::http::string_body> request,
                        const PushQuery& query, PushHub& hub, HttpService& service, ConnectionTicket ticket,
                        std::optional<AccessGrant> grant);

// The WebSocket close code, and reason, of a page whose key was replaced: the
// page says its link has expired.
inline constexpr std::uint16_t kLinkExpiredClose = 4401;
