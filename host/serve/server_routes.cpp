/*
 * Maps methods and paths to handlers and turns their outcomes into replies. match_route searches
 * kRoutes and fills RouteValues from the pattern's braces; answer_request then calls the matched
 * handler. Handlers read their arguments through checking helpers, call the Workbench and encode
 * the answer as JSON or picture bytes. They catch nothing themselves: errors unwind to
 * answer_request, which picks the status. The role beside a route is not checked here, so access
 * must be decided before an answer is asked for.
 */
#include "host/serve/server_routes.h"

#include <charconv>
#include <limits>

#include "host/serve/answer_json.h"
#include "host/access/qr_code.h"
#include "host/access/qr_drawing.h"
#include "host/json/number_json.h"
#include "host/serve/api_arguments.h"
#include "host/serve/media_types.h"
#include "host/serve/page_facts.h"
#include "host/serve/server_access.h"
#include "host/serve/web_files.h"
#include "host/workbench/workbench.h"

namespace {

// Keeps coordinates, negative ones included, well inside an int, so the casts after the range
// check lose nothing.
constexpr long long kCoordinateLimit = 1000000;
constexpr std::size_t kPageNameLimit = 64;
// The upper bound for 32-bit ids, read as long long first. Without it the cast would wrap, and
// 4294967296 would become id 0.
constexpr long long kUint32Max = std::numeric_limits<std::uint32_t>::max();

using Context = RouteContext;
using Request = ServerRequest;
using Values = RouteValues;

ServerReply json_reply(const Json& body) { return {200, std::string(kJsonType), json_text(body), {}}; }

// Needs an answer_json overload for the Answer type; a handler whose result has none does not
// compile.
template <typename Answer>
ServerReply answer_reply(const Answer& answer) {
  return json_reply(answer_json(answer));
}

ServerReply picture_reply(Workbench& w, const Request& request, PictureFormat format) {
  // The request's scale chooses the lane, and the lane gives its whole picture, unlike
  // get_changes, which asks for what came after a paint.
  return {200, std::string(media_type_of(format)), w.pictures().open_lane(scale_of(request))->picture(format), {}};
}

ServerReply get_panels(const Context& c, const Request&, const Values&) {
  Json list = Json::array();
  for (std::size_t i = 0; i < c.panels.size(); ++i) {
    // Numbers start at 1 to agree with panel_target, which turns the "2" of "/2/" back into index
    // 1.
    const std::string prefix = "/" + std::to_string(i + 1) + "/";
    list.push_back({{"number", i + 1},
                    {"name", c.panels[i]->panel().name},
                    {"workbench", prefix},
                    {"display", prefix + "display"}});
  }
  return json_reply(Json{{"panels", list}});
}

ServerReply get_facts(const Context&, const Request&, const Values&) { return json_reply(page_facts()); }

ServerReply get_panel(const Context& c, const Request&, const Values&) { return answer_reply(c.workbench.panel()); }

ServerReply get_variables(const Context& c, const Request&, const Values&) {
  return answer_reply(c.workbench.variables());
}

ServerReply post_variables(const Context& c, const Request& request, const Values&) {
  const Json body = body_of(request);
  const auto id = std::uint32_t(integer_field(body, "id", 0, kUint32Max));
  const double value = number_field(body, "value");
  c.workbench.set_variable(id, value);
  // The reply repeats the id and value as asked; it does not read the variable back.
  return json_reply(Json{{"id", id}, {"value", number_json(value)}});
}

ServerReply post_sweep(const Context& c, const Request& request, const Values&) {
  const Json body = body_of(request);
  const VariableSweep::Settings sweep{std::uint32_t(integer_field(body, "id", 0, kUint32Max)),
                                      number_field(body, "from"), number_field(body, "to"),
                                      number_field(body, "seconds")};
  c.workbench.sweep(sweep);
  return answer_reply(sweep);
}

ServerReply delete_sweep(const Context& c, const Request&, const Values&) {
  // An empty optional stands for no sweep, which the reply's null repeats.
  c.workbench.sweep(std::nullopt);
  return json_reply(Json{{"sweep", nullptr}});
}

ServerReply post_mouse(const Context& c, const Request& request, const Values&) {
  const Json body = body_of(request);
  const std::string action = text_field(body, "action");
  const int x = int(integer_field(body, "x", -kCoordinateLimit, kCoordinateLimit));
  const int y = int(integer_field(body, "y", -kCoordinateLimit, kCoordinateLimit));
  // The page that presses holds what it pressed: another page's release lets go of nothing of it.
  const std::string page = body.contains("page") ? text_field(body, "page") : "";
  if (page.size() > kPageNameLimit)
    throw ApiError(400, "\"page\" is longer than " + std::to_string(kPageNameLimit) + " characters");
  if (action == "press") return answer_reply(c.workbench.mouse(MouseAction::Press, x, y, page));
  if (action == "release") return answer_reply(c.workbench.mouse(MouseAction::Release, x, y, page));
  throw ApiError(400, "\"action\" must be \"press\" or \"release\"");
}

ServerReply get_hover(const Context& c, const Request& request, const Values&) {
  // query_integer falls back to 0, so a missing coordinate has to be refused first or it would
  // pass for a hover at the edge.
  if (!has_query(request, "x") || !has_query(request, "y")) throw ApiError(400, "query \"x\" and \"y\" are needed");
  return answer_reply(c.workbench.mouse(MouseAction::Hover,
                                        int(query_integer(request, "x", 0, -kCoordinateLimit, kCoordinateLimit)),
                                        int(query_integer(request, "y", 0, -kCoordinateLimit, kCoordinateLimit))));
}

ServerReply get_failures(const Context& c, const Request&, const Values&) {
  return answer_reply(c.workbench.failures());
}

ServerReply post_failures(const Context& c, const Request& request, const Values&) {
  const Json body = body_of(request);
  const bool failed = boolean_field(body, "failed");
  return answer_reply(c.workbench.set_failure(std::uint32_t(integer_field(body, "system", 0, kUint32Max)), failed));
}

ServerReply get_events(const Context& c, const Request& request, const Values&) {
  // Without `since` the events are asked for from 0, and without `gauge` the number passed is -1.
  // The bound on `since` keeps it non-negative, so the cast to unsigned preserves it.
  return answer_reply(
      c.workbench.events(std::uint64_t(query_integer(request, "since", 0, 0, std::numeric_limits<long long>::max())),
                         int(query_integer(request, "gauge", -1, -1, 100000))));
}

ServerReply get_changes(const Context& c, const Request& request, const Values&) {
  const PictureRequest asked = picture_request(request);
  return answer_reply(c.workbench.pictures().open_lane(asked.scale)->changes(asked.since, asked.format));
}

ServerReply get_picture_png(const Context& c, const Request& request, const Values&) {
  return picture_reply(c.workbench, request, PictureFormat::Png);
}

ServerReply get_picture_webp(const Context& c, const Request& request, const Values&) {
  return picture_reply(c.workbench, request, PictureFormat::WebP);
}

ServerReply get_gauge_records(const Context& c, const Request&, const Values& v) {
  return answer_reply(c.workbench.records(v.gauge));
}

ServerReply get_gauge_bitmap(const Context& c, const Request&, const Values& v) {
  return {200, std::string(media_type_of(PictureFormat::Png)), c.workbench.bitmap(v.gauge, v.id), {}};
}

ServerReply get_modules(const Context& c, const Request&, const Values&) { return answer_reply(c.workbench.modules()); }

ServerReply post_modules(const Context& c, const Request& request, const Values&) {
  return answer_reply(c.workbench.add_module(text_field(body_of(request), "name")));
}

ServerReply get_flight(const Context& c, const Request&, const Values&) { return answer_reply(c.workbench.flight()); }

ServerReply post_flight(const Context& c, const Request& request, const Values&) {
  const Json body = body_of(request);
  const std::string action = text_field(body, "action");
  if (action == "play") return answer_reply(c.workbench.control_flight({FlightCommand::Kind::Play}));
  if (action == "pause") return answer_reply(c.workbench.control_flight({FlightCommand::Kind::Pause}));
  // "time" is read for a seek alone, so play and pause need no such field and ignore one that is
  // sent.
  if (action == "seek")
    return answer_reply(c.workbench.control_flight({FlightCommand::Kind::Seek, number_field(body, "time")}));
  throw ApiError(400, "\"action\" must be \"play\", \"pause\" or \"seek\"");
}

// A number of a layout's edit: the panel's rules judge it, with a panel file's message.
long long layout_number(const Json& body, const char* key) {
  return integer_field(body, key, -1000000000LL, 1000000000LL);
}

ServerReply post_layout(const Context& c, const Request& request, const Values&) {
  const Json body = body_of(request);
  const std::string kind = text_field(body, "edit");
  // Filled by position: the kind, the gauge, then two numbers that are x and y for a move but
  // width and height for a resize. Edits of the panel itself pass -1 as the gauge.
  LayoutEdit edit;
  if (kind == "move") {
    edit = {LayoutEdit::Kind::Move, int(integer_field(body, "gauge", 0, 100000)), layout_number(body, "x"),
            layout_number(body, "y")};
  } else if (kind == "resize") {
    edit = {LayoutEdit::Kind::Resize, int(integer_field(body, "gauge", 0, 100000)), layout_number(body, "width"),
            layout_number(body, "height")};
  } else if (kind == "remove") {
    edit = {LayoutEdit::Kind::Remove, int(integer_field(body, "gauge", 0, 100000))};
  } else if (kind == "size") {
    edit = {LayoutEdit::Kind::PanelSize, -1, layout_number(body, "width"), layout_number(body, "height")};
  } else if (kind == "background") {
    edit = {LayoutEdit::Kind::Background, -1, 0, 0, text_field(body, "background")};
  } else {
    throw ApiError(400, "\"edit\" must be \"move\", \"resize\", \"remove\", \"size\" or \"background\"");
  }
  return answer_reply(c.workbench.edit_layout(edit));
}

ServerReply post_panel_save(const Context& c, const Request& request, const Values&) {
  const Json body = body_of(request);
  // Fields the body leaves out keep PanelSave's own defaults; one that is present must have the
  // right type.
  PanelSave save;
  if (body.contains("overwrite")) save.overwrite = boolean_field(body, "overwrite");
  if (body.contains("as")) save.as = text_field(body, "as");
  return json_reply(Json{{"saved", c.workbench.save_layout(save)}});
}

ServerReply post_panel_reload(const Context& c, const Request&, const Values&) {
  return answer_reply(c.workbench.reload_layout());
}

ServerReply get_access(const Context& c, const Request&, const Values&) {
  return json_reply(Json{{"role", role_name(c.role)}, {"keys", c.access != nullptr && c.access->keys_on()}});
}

// Panel N's links, from 1; the display's first.
std::size_t panel_number(const Context& c) {
  // Panels are compared by address, so the context's workbench must be the very object in the
  // list. One that is not listed counts as panel 1.
  for (std::size_t i = 0; i < c.panels.size(); ++i)
    if (c.panels[i] == &c.workbench) return i + 1;
  return 1;
}

ServerAccess& access_of(const Context& c) {
  // A context may carry no access object, so the share handlers go through here and answer 404
  // instead of following a null pointer.
  if (c.access == nullptr) throw ApiError(404, "this panel is not served: it has no links");
  return *c.access;
}

ServerReply get_share(const Context& c, const Request&, const Values&) {
  const ServerAccess& access = access_of(c);
  Json links = Json::array();
  for (const AccessRole role : {AccessRole::Display, AccessRole::View, AccessRole::Workbench})
    links.push_back({{"role", role_name(role)},
                     {"link", access.link(role, panel_number(c))},
                     {"may", role_description(role)}});
  return json_reply(Json{{"keys", access.keys_on()}, {"links", links}});
}

ServerReply get_share_picture(const Context& c, const Request&, const Values&) {
  // With keys on, this link includes the display role's key, so the picture gives away as much as
  // the link itself.
  const std::string link = access_of(c).link(AccessRole::Display, panel_number(c));
  return {200, std::string(media_type_of(PictureFormat::Png)), encode_png(qr_picture(make_qr_code(link), 8)), {}};
}

ServerReply post_share_rotate(const Context& c, const Request& request, const Values& values) {
  ServerAccess& access = access_of(c);
  // Checked before rotate, which uses the key store without testing it for null.
  if (!access.keys_on()) throw ApiError(409, "this server has no keys to replace: it serves this machine alone");
  const std::string name = text_field(body_of(request), "role");
  const std::optional<AccessRole> role = role_named(name);
  if (!role) throw ApiError(400, "\"role\" is no role; the roles are " + role_list());
  const AccessRole rotated[] = {*role};
  access.rotate(rotated);
  // Answers with the links built after the rotation, so the page that asked gets the new keys in
  // the same reply.
  return get_share(c, request, values);
}

ServerReply get_page(const Context& c, const Request& request, const Values&) {
  // Looks the file up by the request's path, not by values.file, so "/", "/display" and "/{file}"
  // can share this handler.
  if (c.files != nullptr)
    if (std::optional<ServerReply> file = c.files->file(request.path)) return std::move(*file);
  throw ApiError(404, "no such resource: " + request.path);
}

constexpr AccessRole kView = AccessRole::View;
constexpr AccessRole kDisplay = AccessRole::Display;
constexpr AccessRole kWorkbench = AccessRole::Workbench;

// The first row that fits both path and method wins. A null handler marks a WebSocket path,
// answered 426 when asked as plain HTTP. "/{file}" takes a single non-empty segment, so it catches
// neither "/" nor anything under "/api/".
constexpr Route kRoutes[] = {
    {"GET", "/api/panels", kView, get_panels},
    {"GET", "/api/facts", kView, get_facts},
    {"GET", "/api/access", kView, get_access},
    // Its state (state=1) needs kPushStateRole (push_session.h).
    {"GET", "/api/push", kView, nullptr},
    {"GET", "/api/panel", kView, get_panel},
    {"GET", "/api/variables", kWorkbench, get_variables},
    {"POST", "/api/variables", kWorkbench, post_variables},
    {"POST", "/api/sweep", kWorkbench, post_sweep},
    {"DELETE", "/api/sweep", kWorkbench, delete_sweep},
    {"POST", "/api/mouse", kDisplay, post_mouse},
    {"GET", "/api/hover", kDisplay, get_hover},
    {"GET", "/api/failures", kWorkbench, get_failures},
    {"POST", "/api/failures", kWorkbench, post_failures},
    {"GET", "/api/events", kWorkbench, get_events},
    {"GET", "/api/changes", kView, get_changes, true},
    {"GET", "/api/picture.png", kView, get_picture_png, true},
    {"GET", "/api/picture.webp", kView, get_picture_webp, true},
    {"GET", "/api/gauges/{gauge}/records", kWorkbench, get_gauge_records, true},
    {"GET", "/api/gauges/{gauge}/bitmaps/{id}.png", kWorkbench, get_gauge_bitmap, true},
    {"GET", "/api/modules", kWorkbench, get_modules, true},
    {"POST", "/api/modules", kWorkbench, post_modules, true},
    {"GET", "/api/flight", kWorkbench, get_flight},
    {"POST", "/api/flight", kWorkbench, post_flight},
    {"POST", "/api/layout", kWorkbench, post_layout},
    {"POST", "/api/panel/save", kWorkbench, post_panel_save},
    {"POST", "/api/panel/reload", kWorkbench, post_panel_reload, true},
    {"GET", "/api/share", kWorkbench, get_share},
    {"GET", "/api/share/display.png", kWorkbench, get_share_picture, true},
    {"POST", "/api/share/rotate", kWorkbench, post_share_rotate},
    {"GET", "/", kWorkbench, get_page},
    {"GET", "/display", kView, get_page},
    // The pages' scripts and styles, which hold nothing of the panel.
    {"GET", "/{file}", kView, get_page},
};

// Takes from 1 to `most` digits, after a '-' when `sign`, off the front of `rest`.
bool take_number(std::string_view& rest, std::size_t most, bool sign, int& value) {
  // The sign does not count towards `most`: "-12.png" gives -12 and leaves ".png", while "-" alone
  // fails. The callers allow 6 and 9 digits, which fit an int, so from_chars cannot overflow.
  // Digits past the limit stay in `rest`, where the pattern's next literal rejects them.
  std::size_t end = sign && !rest.empty() && rest.front() == '-' ? 1 : 0;
  const std::size_t first = end;
  while (end < rest.size() && end - first < most && rest[end] >= '0' && rest[end] <= '9') ++end;
  if (end == first) return false;
  std::from_chars(rest.data(), rest.data() + end, value);
  rest.remove_prefix(end);
  return true;
}

// Whether `path` is one the pattern stands for, and what its {…} hold.
bool matches(std::string_view pattern, std::string_view path, RouteValues& values) {
  // Each turn consumes a literal and then one brace. For "/api/gauges/{gauge}/records" and
  // "/api/gauges/12/records", the first turn strips "/api/gauges/" and reads 12; the second
  // matches "/records" and finds nothing left over.
  while (!pattern.empty()) {
    const std::size_t open = pattern.find('{');
    const std::string_view literal = pattern.substr(0, open);
    if (!path.starts_with(literal)) return false;
    path.remove_prefix(literal.size());
    if (open == std::string_view::npos) return path.empty();
    const std::size_t close = pattern.find('}', open);
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    // Only the names gauge, id and file consume anything from the path. A new name needs its own
    // branch below, or its brace matches empty text.
    pattern.remove_prefix(close + 1);
    if (name == "gauge" && !take_number(path, 6, false, values.gauge)) return false;
    if (name == "id" && !take_number(path, 9, true, values.id)) return false;
    if (name == "file") {
      if (path.empty() || path.find('/') != std::string_view::npos) return false;
      values.file = std::string(path);
      path = {};
    }
  }
  // Reached when the pattern ends in a brace; text left after the value means no match.
  return path.empty();
}

int status_of(WorkbenchError::Kind kind) {
  switch (kind) {
    case WorkbenchError::Kind::BadValue: return 400;
    case WorkbenchError::Kind::NotFound: return 404;
    case WorkbenchError::Kind::Conflict: return 409;
    case WorkbenchError::Kind::Refused: return 422;
  }
  return 500;
}

}  // namespace

std::span<const Route> server_routes() { return kRoutes; }

RouteMatch match_route(std::string_view method, std::string_view path) {
  // HEAD is matched against the GET rows and runs the same handler, so the reply made here still
  // has its body.
  const std::string_view asked = method == "HEAD" ? "GET" : method;
  RouteMatch found;
  for (const Route& route : kRoutes) {
    // Fresh for each row, since a failed match may already have filled some of the values.
    RouteValues values;
    if (!matches(route.path, path, values)) continue;
    if (route.method == asked) return {&route, std::move(values), 200, {}};
    // The search goes on after a wrong method, because a later row may have the same path: DELETE
    // /api/sweep passes the POST row first. If none fits, the methods met are listed once each, so
    // PUT /api/variables yields "GET, HEAD, POST".
    if (found.allowed.find(route.method) == std::string::npos) {
      if (!found.allowed.empty()) found.allowed += ", ";
      found.allowed += route.method == "GET" ? "GET, HEAD" : std::string(route.method);
    }
    found.status = 405;
  }
  return found;
}

ServerReply answer_request(const RouteContext& context, const ServerRequest& request) {
  // For callers that have not matched the route yet. One that has passes its match to the overload
  // below, and it must come from this same request.
  return answer_request(context, request, match_route(request.method, request.path));
}

ServerReply answer_request(const RouteContext& context, const ServerRequest& request, const RouteMatch& match) {
  try {
    check_request_size(request);
    // Tested before the route, because a 405 match carries none and would otherwise be answered as
    // 404.
    if (match.status == 405) {
      ServerReply reply = error_reply(405, request.method + " is not how " + request.path + " is asked; it takes " +
                                               match.allowed);
      reply.headers.emplace_back("Allow", match.allowed);
      return reply;
    }
    if (match.route == nullptr) throw ApiError(404, "no such resource: " + request.path);
    if (match.route->answer == nullptr) throw ApiError(426, request.path + " is a WebSocket; ask for an upgrade");
    return match.route->answer(context, request, match.values);
  } catch (const ApiError& e) {
    return error_reply(e.status(), e.what());
  } catch (const WorkbenchError& e) {
    return error_reply(status_of(e.kind()), e.what());
  } catch (const std::exception& e) {
    // The two specific errors are caught above, so their own statuses win; other standard
    // exceptions become a 500 with their message.
    return error_reply(500, e.what());
  }
}
