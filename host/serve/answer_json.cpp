/*
 * Builds Json values from the workbench's answer structs, copying fields under fixed keys and
 * keeping no state between calls. The overloads are told apart by the struct they take, and larger
 * ones reuse smaller ones: a panel answer embeds its feed, and both the variables answer and the
 * panel state embed a sweep. An absent optional usually becomes null so that its key stays
 * present, but the click answer leaves such keys out. The same key can hold different things in
 * different answers, so a reader must know which answer it has.
 */
#include "host/serve/answer_json.h"

#include <cstdio>

#include "host/json/module_json.h"
#include "host/json/number_json.h"
#include "host/json/state_json.h"
#include "host/serve/css_cursor.h"
#include "host/serve/media_types.h"

namespace {

// Position gives the meaning: a box 300 wide and 200 high at (10, 20) becomes [10, 20, 300, 200].
Json box_json(const PixelBox& box) { return Json::array({box.x, box.y, box.width, box.height}); }

// Null keeps an absent text apart from one that is present but empty.
Json text_or_null(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// Merges the feed's description (its settings) and its status (state and counts) into one flat
// object.
Json feed_json(const FeedView& feed) {
  const FeedStatus& status = feed.status;
  // Made an object at once, so a feed without drops gives {} and not null.
  Json dropped = Json::object();
  // Keyed by reason: if two entries had the same reason, the later count would replace the
  // earlier, not add to it.
  for (const FeedDrops& drops : status.dropped_by) dropped[drops.reason] = drops.count;
  return {{"state", feed_state_text(status.state)},
          {"simulator", feed.description.simulator},
          {"address", feed.description.address},
          {"protocol", feed.description.file},
          {"port", feed.description.port},
          {"timeout", feed.description.timeout},
          {"since_record", status.since_record},
          {"records", status.records},
          {"applied", status.applied},
          {"dropped", status.dropped},
          {"dropped_by", dropped},
          {"sent", status.sent},
          {"unsent", status.unsent},
          {"problems", status.problems},
          {"when_silent", feed.description.when_silent}};
}

}  // namespace

Json answer_json(const PanelAnswer& answer) {
  Json gauges = Json::array();
  for (std::size_t i = 0; i < answer.gauges.size(); ++i) {
    const PanelAnswer::Gauge& g = answer.gauges[i];
    // The index is the gauge's position in this answer's list, counted from 0.
    gauges.push_back({{"index", i},
                      {"gauge", g.name},
                      {"module", g.module},
                      {"box", box_json(g.box)},
                      {"own_size", Json::array({g.own_width, g.own_height})},
                      {"form", g.emulated ? "32-bit, emulated" : "native"},
                      {"fault", text_or_null(g.fault)},
                      {"reload_refused", text_or_null(g.reload_refused)},
                      {"unfed", g.unfed}});
  }
  // Exactly fits '#', six hex digits and the terminating zero; the mask below keeps the number
  // within six digits.
  char background[8];
  // Bits above the low 24 are dropped and short values padded: 0xFF001A2B gives "#001A2B".
  std::snprintf(background, sizeof background, "#%06X", unsigned(answer.background & 0xFFFFFFu));
  // "events" is here the last_event value, not a list as in the events answer.
  return {{"name", answer.name},
          {"size", Json::array({answer.width, answer.height})},
          {"background", background},
          {"cadence", answer.cadence},
          {"paint", answer.paint},
          {"gauges", gauges},
          {"events", answer.last_event},
          {"feed", answer.feed ? feed_json(*answer.feed) : Json(nullptr)},
          {"file", answer.file},
          {"unsaved", answer.unsaved}};
}

// The bounds are written as plain numbers, without the number_json step that variable values go
// through.
Json answer_json(const VariableSweep::Settings& sweep) {
  return {{"id", sweep.id}, {"from", sweep.from}, {"to", sweep.to}, {"seconds", sweep.seconds}};
}

Json answer_json(const VariablesAnswer& answer) {
  Json list = Json::array();
  for (const VariablesAnswer::Variable& v : answer.variables) {
    // Made arrays up front, since a default Json is null: a variable without readers or presets
    // gives [].
    Json readers = Json::array(), presets = Json::array();
    for (const VariablesAnswer::Reader& r : v.readers)
      readers.push_back({{"gauge", r.gauge}, {"name", r.gauge_name}, {"range_from", r.range_from}});
    for (const VariablesAnswer::Preset& p : v.presets)
      presets.push_back({{"gauge", p.gauge}, {"label", p.label}, {"value", number_json(p.value)}});
    // A variable with no known entry is still listed; its name and unit are then both null.
    list.push_back({{"id", v.id},
                    {"name", v.known ? Json(v.known->name) : Json(nullptr)},
                    {"unit", v.known ? Json(v.known->unit) : Json(nullptr)},
                    {"value", number_json(v.value)},
                    {"low", v.low},
                    {"high", v.high},
                    {"readers", readers},
                    {"presets", presets},
                    {"source", variable_source_name(v.source)}});
  }
  return {{"variables", list}, {"sweep", answer.sweep ? answer_json(*answer.sweep) : Json(nullptr)}};
}

Json answer_json(const ClickAnswer& answer) {
  const Panel::Click& click = answer.click;
  Json out = {{"gauge", click.gauge}, {"gauge_x", click.gauge_x}, {"gauge_y", click.gauge_y}};
  // A negative gauge means the click met none: the result is not read, and its keys are missing
  // rather than null.
  if (click.gauge >= 0) {
    const ClickResult& r = click.result;
    out["gauge_name"] = answer.gauge_name;
    // Left out when acted is false, while region, cursor and help text are still given.
    if (answer.acted) out["action"] = click_action_name(r.action);
    out["region"] = r.region;
    out["cursor"] = r.cursor;
    out["css_cursor"] = css_cursor(r.cursor);
    out["help_text"] = r.help_text;
    out["repeats"] = r.repeats;
    // This and the handler result depend on the result's action alone, not on acted, so either can
    // appear without "action".
    if (r.action == ClickResult::Action::KeyEvent) out["key_event"] = {{"id", r.event.id}, {"value", r.event.value}};
    if (r.action == ClickResult::Action::Handler) out["handler_result"] = r.handler_result;
    if (answer.fault) out["fault"] = *answer.fault;
  }
  // Outside the gauge test, so these two are reported even for a click that met no gauge.
  if (answer.repeated) out["repeated"] = *answer.repeated;
  if (answer.not_sent) out["not_sent"] = *answer.not_sent;
  return out;
}

Json answer_json(const FailuresAnswer& answer) {
  Json list = Json::array();
  for (const FailuresAnswer::System& system : answer.systems) {
    Json elements = Json::array();
    for (const FailuresAnswer::Element& e : system.elements)
      elements.push_back({{"gauge", e.gauge},
                          {"gauge_name", e.gauge_name},
                          {"element", e.element},
                          {"kind", e.kind},
                          {"response", e.response},
                          {"response_name", e.response_name},
                          {"shown", e.shown}});
    // "failed" is true if at least one of the three causes is, and each cause is also given by
    // itself: a system failed only by the feed has failed and failed_by_feed true, the other two
    // false.
    list.push_back({{"system", system.system},
                    {"failed", system.failed_here || system.failed_by_flight || system.failed_by_feed},
                    {"failed_here", system.failed_here},
                    {"failed_by_flight", system.failed_by_flight},
                    {"failed_by_feed", system.failed_by_feed},
                    {"elements", elements}});
  }
  return {{"systems", list}};
}

Json answer_json(const EventsAnswer& answer) {
  Json list = Json::array();
  for (const LoggedEvent& e : answer.events) {
    Json args = Json::object();
    // The pairs become an object's keys, so a reader finds an argument by name and must not count
    // on its position.
    for (const auto& [k, v] : e.args) args[k] = v;
    list.push_back({{"sequence", e.sequence}, {"gauge", e.gauge}, {"kind", e.kind}, {"name", e.name}, {"args", args}});
  }
  // first and last come from the answer, not from the list, so they are present even when the list
  // is empty.
  return {{"events", list}, {"first", answer.first}, {"last", answer.last}};
}

Json answer_json(const ChangesAnswer& answer) {
  Json list = Json::array();
  // Each box repeats the media type, though all share the answer's one format, so it can be used
  // by itself. The data goes in as the answer holds it; no encoding is done here.
  for (const ChangesAnswer::Box& box : answer.boxes)
    list.push_back({{"box", box_json(box.box)}, {"type", media_type_of(answer.format)}, {"data", box.data}});
  // "feed" is here a text or null, not the object the panel answer has under that key.
  return {{"paint", answer.paint},
          {"size", Json::array({answer.width, answer.height})},
          {"whole", answer.whole},
          {"boxes", list},
          {"feed", text_or_null(answer.feed)},
          {"source", answer.source},
          {"panel", answer.panel}};
}

Json answer_json(const RecordsAnswer& answer) {
  // The module's description needs both the file and its records; with either missing, an object
  // with the error takes its place. The keys below are added in both cases, so state, boxes and
  // fault can be read beside an error.
  Json out = answer.file && answer.records ? static_module_json(*answer.file, *answer.records)
                                           : Json{{"error", answer.error.value_or("")}};
  Json state = Json::array();
  // The element's position goes along with its state.
  for (std::size_t i = 0; i < answer.states.size(); ++i) state.push_back(element_state_json(answer.states[i], int(i)));
  // Assigning replaces a key of the same name already in the object, here and in the lines below.
  out["state"] = state;
  out["panel_box"] = box_json(answer.panel_box);
  out["own_size"] = Json::array({answer.own_width, answer.own_height});
  out["fault"] = text_or_null(answer.fault);
  return out;
}

Json answer_json(const ModulesAnswer& answer) {
  Json list = Json::array();
  for (const ModulesAnswer::Module& m : answer.modules) list.push_back({{"name", m.name}, {"on_panel", m.on_panel}});
  return {{"modules", list}};
}

Json answer_json(const FlightAnswer& answer) {
  // The other keys are then missing, not null, so a reader must look at "available" first.
  if (!answer.available) return {{"available", false}};
  Json variables = Json::array();
  for (const RecordedVariable& v : answer.variables) variables.push_back({{"id", v.id}, {"name", v.name}});
  return {{"available", true},
          {"name", answer.name},
          {"start", answer.start},
          {"end", answer.end},
          {"time", answer.time},
          {"playing", answer.playing},
          {"variables", variables},
          {"systems", answer.systems}};
}

// The caller's failures go in unchanged; state.failures is not looked at here, so keeping the two
// in step is the caller's part.
Json answer_json(const PanelState& state, const Json& failures) {
  Json values = Json::array();
  // Leaves out names, units, readers and presets, which the variables answer gives.
  for (const PanelState::Value& v : state.values)
    values.push_back({{"id", v.id}, {"value", number_json(v.value)}, {"source", variable_source_name(v.source)}});
  // The flight is cut down to its time and whether it plays, or null without one; its name, span
  // and variables are in the flight answer.
  return {{"values", values},
          {"sweep", state.sweep ? answer_json(*state.sweep) : Json(nullptr)},
          {"failures", failures},
          {"flight", state.flight ? Json{{"time", state.flight->time}, {"playing", state.flight->playing}} : Json(nullptr)},
          {"events", state.last_event},
          {"modules", state.modules_listed}};
}
