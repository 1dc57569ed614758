#pragma once
// A request as the server's routes read it, free of any transport, and the
// reply they give: the HTTP connection makes one and sends the other, and the
// fuzz target calls the routes directly.
#include <map>
#include <string>
#include <utility>
#include <vector>

struct ServerRequest {
  std::string method;  // "GET", "HEAD", "POST", "DELETE", ...
  std::string path;    // decoded, without the query
  std::multimap<std::string, std::string> query;  // decoded; the first of a repeated key counts
  std::string body;
};

struct ServerReply {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // beyond the content's type and length
};

// A refusal as every answer of the server gives it: the status and {"error": message}.
ServerReply error_reply(int status, const std::string& message);
