#pragma once
// A request's body is read as JSON only when it says so, `Content-Type:
// application/json` (parameters such as "; charset=utf-8" allowed). Another
// site's page may send text/plain or a form's types without asking the server
// first; for JSON a browser asks first (a preflight), which this server never
// answers. Every POST, PUT and PATCH, and any other request with a body, needs it.
#include <optional>
#include <string>
#include <string_view>

bool is_json_content_type(std::string_view value);

// Nullopt when the request may go on; else the 415's message.
std::optional<std::string> body_type_refusal(std::string_view method, std::optional<std::string_view> content_type,
                                             bool has_body);
