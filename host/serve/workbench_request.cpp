/*
 * Turns an HTTP request's method, path, query and JSON body into a call on the workbench, and its
 * answer into a status, content type and body. handle_workbench_request passes the request to
 * route, which checks sizes and then hands it to get or post. Those match the path, read the
 * arguments through the small helpers above them and call the workbench. The helpers throw
 * WorkbenchError on bad input, so a handler needs no error paths of its own. The throw unwinds to
 * handle_workbench_request, which writes it as a JSON error reply. Nothing is kept between
 * requests here; the state is the workbench's.
 */
#include "host/serve/workbench_request.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "host/inspect/record_limits.h"
#include "host/json/number_json.h"
#include "host/serve/answer_json.h"

namespace {

// Far inside the range of int, so the casts of checked coordinates to int lose nothing.
constexpr long long kCoordinateLimit = 1000000;
constexpr std::size_t kPageNameLimit = 64;
// Held as long long so that integer() compares in signed 64 bits, where the whole unsigned 32-bit
// range fits beside negative input.
constexpr long long kUint32Max = std::numeric_limits<std::uint32_t>::max();

// Picked by calls with one argument: answer_json is overloaded on the answer's type, and the
// status is 200. The overload below takes a ready JSON body and needs its status given.
template <typename Answer>
WorkbenchReply json_reply(const Answer& answer) {
  return {200, "application/json", json_text(answer_json(answer))};
}

WorkbenchReply json_reply(const Json& body, int status) {
  return {status, "application/json", json_text(body)};
}

Json body_of(const WorkbenchRequest& req) {
  // With exceptions turned off, the parser hands back a discarded value for malformed or empty
  // text, so one test covers that and valid JSON that is no object, such as [1].
  Json body = Json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) throw WorkbenchError(400, "the request body must be a JSON object");
  return body;
}

const Json& field(const Json& body, const char* key) {
  // This test must come first: operator[] on a const JSON object has no defined result for a
  // missing key. The reference returned points into the body, which has to outlive it.
  if (!body.contains(key)) throw WorkbenchError(400, std::string("\"") + key + "\" is missing");
  return body[key];
}

long long integer(const Json& body, const char* key, long long low, long long high) {
  const Json& value = field(body, key);
  // The type is tested before the value is read. A number written 2.0 is parsed as floating point
  // and refused, even though it is whole.
  if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high)
    throw WorkbenchError(400, std::string("\"") + key + "\" must be an integer from " + std::to_string(low) + " to " +
                                  std::to_string(high));
  return value.get<long long>();
}

double number(const Json& body, const char* key) {
  try {
    return number_from_json(field(body, key));
  } catch (const std::invalid_argument& e) {
    // Only the conversion's invalid_argument is caught, to put the key's name before its message.
    // The WorkbenchError for a missing key is a runtime_error and passes through unchanged.
    throw WorkbenchError(400, std::string("\"") + key + "\": " + e.what());
  }
}

std::string text(const Json& body, const char* key) {
  const Json& value = field(body, key);
  if (!value.is_string()) throw WorkbenchError(400, std::string("\"") + key + "\" must be a text");
  return value.get<std::string>();
}

bool has_query(const WorkbenchRequest& req, const char* key) { return req.query.count(key) != 0; }

// Needs has_query to have been true for the key, since the result of find is dereferenced
// unchecked.
const std::string& query_value(const WorkbenchRequest& req, const char* key) { return req.query.find(key)->second; }

long long query_integer(const WorkbenchRequest& req, const char* key, long long fallback, long long low, long long high) {
  // The fallback is returned without a range check, so a caller may pass one outside low to high.
  if (!has_query(req, key)) return fallback;
  const std::string& value = query_value(req, key);
  std::size_t used = 0;
  long long parsed = 0;
  try {
    parsed = std::stoll(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Stoll stops at the first character it cannot use: "12ab" gives 12 with used at 2, but the size
  // is 4, so it is refused. Empty, non-numeric and overflowing text throws and arrives here with
  // used at 0.
  if (used == 0 || used != value.size() || parsed < low || parsed > high)
    throw WorkbenchError(400, std::string("query \"") + key + "\" must be an integer from " + std::to_string(low) +
                                  " to " + std::to_string(high));
  return parsed;
}

PictureFormat format_of(const WorkbenchRequest& req) {
  const std::string format = has_query(req, "format") ? query_value(req, "format") : "png";
  if (format == "png") return PictureFormat::Png;
  if (format == "webp") return PictureFormat::WebP;
  throw WorkbenchError(400, "query \"format\" must be png or webp");
}

// A scale from 1 to kMaxPanelScale, taken to the nearest quarter, so pages of
// nearly the same size share one painter. A smaller page is sent the panel's
// own pictures, which it shows smaller.
double scale_of(const WorkbenchRequest& req) {
  if (!has_query(req, "scale")) return 1;
  const std::string& text = query_value(req, "scale");
  std::size_t used = 0;
  double scale = 0;
  try {
    scale = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Written as a negated range so that NaN, which stod accepts as "nan", fails both comparisons
  // and is refused.
  if (used == 0 || used != text.size() || !(scale >= 1 && scale <= kMaxPanelScale))
    throw WorkbenchError(400, "query \"scale\" must be a number from 1 to " + std::to_string(int(kMaxPanelScale)));
  // For example 1.3 becomes 5.2, rounds to 5 and gives 1.25.
  return std::round(scale * 4) / 4;
}

// Takes an optional '-' (when `sign`) and from 1 to `most` digits off the front of `rest`.
std::optional<int> take_number(std::string_view& rest, std::size_t most, bool sign) {
  // The scan starts after the sign, while first marks where digits must begin, so a lone "-"
  // counts as no number. On failure the view is left untouched.
  std::size_t end = sign && !rest.empty() && rest.front() == '-' ? 1 : 0;
  const std::size_t first = end;
  while (end < rest.size() && end - first < most && rest[end] >= '0' && rest[end] <= '9') ++end;
  if (end == first) return std::nullopt;
  // The callers' limits of 6 and 9 digits keep stoi in range: 999999999 still fits an int. Further
  // digits stay in the view and make the caller's next match fail.
  const int value = std::stoi(std::string(rest.substr(0, end)));
  rest.remove_prefix(end);
  return value;
}

bool take(std::string_view& rest, std::string_view prefix) {
  if (!rest.starts_with(prefix)) return false;
  rest.remove_prefix(prefix.size());
  return true;
}

// /api/gauges/N/records and /api/gauges/N/bitmaps/ID.png; nullopt for any other path.
std::optional<WorkbenchReply> gauge_resource(Workbench& w, std::string_view rest) {
  // Each step eats the front of the path. "/api/gauges/3/bitmaps/-12.png" leaves
  // "3/bitmaps/-12.png", then gauge 3 and "/bitmaps/-12.png", then id -12 and ".png", which must
  // be all that remains.
  if (!take(rest, "/api/gauges/")) return std::nullopt;
  const std::optional<int> gauge = take_number(rest, 6, false);
  if (!gauge) return std::nullopt;
  if (rest == "/records") return json_reply(w.records(*gauge));
  if (!take(rest, "/bitmaps/")) return std::nullopt;
  const std::optional<int> id = take_number(rest, 9, true);
  if (!id || rest != ".png") return std::nullopt;
  return WorkbenchReply{200, "image/png", w.bitmap(*gauge, *id)};
}

WorkbenchReply get(Workbench& w, const WorkbenchRequest& req) {
  const std::string& p = req.path;
  if (p == "/api/panel") return json_reply(w.panel());
  if (p == "/api/variables") return json_reply(w.variables());
  if (p == "/api/hover") {
    // Both are required here, so the fallback 0 in the calls below is never used.
    if (!has_query(req, "x") || !has_query(req, "y")) throw WorkbenchError(400, "query \"x\" and \"y\" are needed");
    return json_reply(w.hover(int(query_integer(req, "x", 0, -kCoordinateLimit, kCoordinateLimit)),
                              int(query_integer(req, "y", 0, -kCoordinateLimit, kCoordinateLimit))));
  }
  if (p == "/api/failures") return json_reply(w.failures());
  if (p == "/api/events")
    return json_reply(w.events(std::uint64_t(query_integer(req, "since", 0, 0, std::numeric_limits<long long>::max())),
                               int(query_integer(req, "gauge", -1, -1, 100000))));
  if (p == "/api/changes") {
    const PictureRequest asked = picture_request(req);
    return json_reply(w.changes(asked.since, asked.format, asked.scale));
  }
  if (p == "/api/picture.png") return {200, "image/png", w.picture(PictureFormat::Png, scale_of(req))};
  if (p == "/api/picture.webp") return {200, "image/webp", w.picture(PictureFormat::WebP, scale_of(req))};
  if (p == "/api/modules") return json_reply(w.modules());
  if (p == "/api/flight") return json_reply(w.flight());
  // An empty result means the path has another shape, and falls through to the 404. A gauge number
  // in a well-formed path is left for the workbench to judge.
  if (std::optional<WorkbenchReply> reply = gauge_resource(w, p)) return *reply;
  throw WorkbenchError(404, "no such resource: " + p);
}

WorkbenchReply post(Workbench& w, const WorkbenchRequest& req) {
  const std::string& p = req.path;
  if (p == "/api/variables") {
    const Json body = body_of(req);
    const auto id = std::uint32_t(integer(body, "id", 0, kUint32Max));
    // Both fields are read before the workbench is called, so a bad value changes nothing.
    const double value = number(body, "value");
    w.set_variable(id, value);
    return json_reply(Json{{"id", id}, {"value", number_json(value)}}, 200);
  }
  if (p == "/api/sweep") {
    const Json body = body_of(req);
    // Braced initialisers are evaluated left to right, so with several bad fields the error names
    // the first in this order.
    const VariableSweep::Settings sweep{std::uint32_t(integer(body, "id", 0, kUint32Max)), number(body, "from"),
                                        number(body, "to"), number(body, "seconds")};
    w.sweep(sweep);
    return json_reply(sweep);
  }
  if (p == "/api/mouse") {
    const Json body = body_of(req);
    const std::string action = text(body, "action");
    const int x = int(integer(body, "x", -kCoordinateLimit, kCoordinateLimit));
    const int y = int(integer(body, "y", -kCoordinateLimit, kCoordinateLimit));
    // The page that presses holds what it pressed: another page's release lets go of nothing of it.
    const std::string page = body.contains("page") ? text(body, "page") : "";
    // Checked before the action is acted on, which bounds the names handed to the workbench as
    // keys for its holds.
    if (page.size() > kPageNameLimit)
      throw WorkbenchError(400, "\"page\" is longer than " + std::to_string(kPageNameLimit) + " characters");
    if (action == "press") return json_reply(w.press(x, y, page));
    if (action == "release") return json_reply(w.release(x, y, page));
    throw WorkbenchError(400, "\"action\" must be \"press\" or \"release\"");
  }
  if (p == "/api/failures") {
    const Json body = body_of(req);
    const Json& failed = field(body, "failed");
    // Strictly a boolean: 0, 1 and "true" are refused.
    if (!failed.is_boolean()) throw WorkbenchError(400, "\"failed\" must be true or false");
    return json_reply(w.set_failure(std::uint32_t(integer(body, "system", 0, kUint32Max)), failed.get<bool>()));
  }
  if (p == "/api/modules") return json_reply(w.add_module(text(body_of(req), "name")));
  if (p == "/api/flight") {
    const Json body = body_of(req);
    const std::string action = text(body, "action");
    if (action == "play") return json_reply(w.play_flight(true));
    if (action == "pause") return json_reply(w.play_flight(false));
    if (action == "seek") return json_reply(w.seek_flight(number(body, "time")));
    throw WorkbenchError(400, "\"action\" must be \"play\", \"pause\" or \"seek\"");
  }
  throw WorkbenchError(404, "no such resource: " + p);
}

WorkbenchReply route(Workbench& w, const WorkbenchRequest& req) {
  // The size limits come before the dispatch, so an oversized request is neither parsed nor
  // reaches the workbench.
  if (req.body.size() > kRequestBodyLimit)
    throw WorkbenchError(413, "the request body is larger than " + std::to_string(kRequestBodyLimit) + " bytes");
  for (const auto& [key, value] : req.query)
    if (key.size() > kQueryValueLimit || value.size() > kQueryValueLimit)
      throw WorkbenchError(400, "a query value is longer than " + std::to_string(kQueryValueLimit) + " characters");
  // HEAD takes the same path as GET, and the reply built here carries the body in both cases.
  if (req.method == "GET" || req.method == "HEAD") return get(w, req);
  if (req.method == "POST") return post(w, req);
  if (req.method == "DELETE" && req.path == "/api/sweep") {
    w.stop_sweep();
    return json_reply(Json{{"sweep", nullptr}}, 200);
  }
  throw WorkbenchError(404, "no such resource: " + req.path);
}

}  // namespace

// Judges by the path alone, without method or query. The prefix covers records and bitmaps, and
// also gauge paths that will end in a 404.
bool is_costly_path(const std::string& path) {
  return path == "/api/picture.png" || path == "/api/picture.webp" || path == "/api/changes" ||
         path == "/api/modules" || path.starts_with("/api/gauges/");
}

WorkbenchReply error_reply(int status, const std::string& message) { return json_reply(Json{{"error", message}}, status); }

// Missing parameters give since 0, PNG and scale 1. Bad ones throw WorkbenchError, which a caller
// outside handle_workbench_request has to catch itself.
PictureRequest picture_request(const WorkbenchRequest& request) {
  return {std::uint64_t(query_integer(request, "since", 0, 0, std::numeric_limits<long long>::max())),
          format_of(request), scale_of(request)};
}

WorkbenchReply handle_workbench_request(Workbench& workbench, const WorkbenchRequest& request) {
  try {
    return route(workbench, request);
  } catch (const WorkbenchError& e) {
    return error_reply(e.status(), e.what());
  } catch (const std::exception& e) {
    return error_reply(500, e.what());
  }
}
