#pragma once
// The workbench's JSON API as one function of a request, free of any transport:
// the HTTP server hands every /api/ request to it, and the fuzz target calls it
// directly. The routes are listed in host/serve/workbench_server.h. A request it
// cannot honour gets a 4xx status (5xx for a fault of the workbench) and
// {"error": "..."}; it never throws.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "host/workbench/workbench.h"

inline constexpr std::size_t kRequestBodyLimit = 16 * 1024;
inline constexpr std::size_t kQueryValueLimit = 64;

struct WorkbenchRequest {
  std::string method;  // "GET", "HEAD", "POST", "DELETE"
  std::string path;    // decoded, without the query
  std::multimap<std::string, std::string> query;  // decoded; the first of a repeated key counts
  std::string body;
};

struct WorkbenchReply {
  int status = 200;
  std::string content_type;
  std::string body;
};

WorkbenchReply handle_workbench_request(Workbench& workbench, const WorkbenchRequest& request);

// Whether answering a request at the path (within its panel) can cost much: it
// paints and encodes pictures, or reads a module file.
bool is_costly_path(const std::string& path);

// A refusal as every answer of the server gives it: the status and {"error": message}.
WorkbenchReply error_reply(int status, const std::string& message);

// What a page asks its pictures as, from the query: `since` the paint it holds
// (0: none), `format` png or webp, `scale` from 1 to kMaxPanelScale (to the
// nearest quarter). Throws WorkbenchError (400) for a value out of bounds.
struct PictureRequest {
  std::uint64_t since = 0;
  PictureFormat format = PictureFormat::Png;
  double scale = 1;
};
PictureRequest picture_request(const WorkbenchRequest& request);
