#pragma once
// What the access checks read of a request's head, from Beast's: the fields
// are views into the head, which must outlive the AccessRequest.
#include <boost/beast/http/message.hpp>
#include <optional>
#include <string_view>

#include "host/access/access_gate.h"

// `link_key`: the decoded query's "key", if any; `path`: the decoded path,
// which decides whether the request opens a page (not under /api/).
AccessRequest access_request(const boost::beast::http::request_header<>& head, std::string_view path,
                             std::optional<std::string_view> link_key);
