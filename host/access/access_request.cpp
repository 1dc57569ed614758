/*
 * Copies out of Beast's head what the access checks read, and works out three facts from it:
 * whether the request is an upgrade, has a body, or opens a page. The order matters in one place:
 * `opens_page` reads `upgrade`.
 */
#include "host/access/access_request.h"

#include <boost/beast/websocket/rfc6455.hpp>

namespace http = boost::beast::http;

namespace {

// Beast finds a field it knows by its name too, without regard to case.
std::optional<std::string_view> field(const http::request_header<>& head, std::string_view name) {
  const auto found = head.find(boost::beast::string_view(name.data(), name.size()));
  // A field that is absent gives nullopt, while one sent empty gives an empty view; the checks can
  // tell the two apart.
  if (found == head.end()) return std::nullopt;
  return std::string_view(found->value().data(), found->value().size());
}

}  // namespace

AccessRequest access_request(const http::request_header<>& head, std::string_view path,
                             std::optional<std::string_view> link_key) {
  AccessRequest request;
  request.method = std::string_view(head.method_string().data(), head.method_string().size());
  request.target = std::string_view(head.target().data(), head.target().size());
  request.link_key = link_key;
  request.host = field(head, "Host");
  request.origin = field(head, "Origin");
  request.fetch_site = field(head, "Sec-Fetch-Site");
  request.fetch_mode = field(head, "Sec-Fetch-Mode");
  request.authorization = field(head, "Authorization");
  request.content_type = field(head, "Content-Type");
  // A request may carry several Cookie fields, so all are gathered, where field() gives just one.
  for (auto [at, end] = head.equal_range(http::field::cookie); at != end; ++at)
    request.cookies.emplace_back(at->value().data(), at->value().size());
  request.upgrade = boost::beast::websocket::is_upgrade(head);
  const std::optional<std::string_view> length = field(head, "Content-Length");
  // Decided from the head alone, as the body is not read yet. A Content-Length of "0" means no
  // body; any Transfer-Encoding means there is one.
  request.has_body = (length && *length != "0") || field(head, "Transfer-Encoding").has_value();
  const bool reads = head.method() == http::verb::get || head.method() == http::verb::head;
  // "/1/display" opens a page; "/1/api/state" and "/1/api" do not. "/apis" does, since "/api" has
  // to be a whole segment.
  request.opens_page = reads && !request.upgrade && path.find("/api/") == std::string_view::npos && !path.ends_with("/api");
  return request;
}
