/*
 * Turns a run's trace and element states into JSON for display. Trace entries keep their order,
 * and each element shows only the values that its kind uses, so readers must choose keys by
 * "kind".
 */
#include "host/json/state_json.h"

#include "host/inspect/element_kinds.h"

using json = Json;

json trace_json(const Trace& trace) {
  json list = json::array();
  for (const TraceEntry& e : trace) {
    json args = json::object();
    for (const auto& [k, v] : e.args) args[k] = v;
    list.push_back({{"kind", trace_kind_name(e.kind)}, {"name", e.name}, {"args", args}});
  }
  return list;
}

json element_state_json(const ElementState& s, int index) {
  json out = {{"index", index}, {"kind", element_kind_name(s.kind)}};
  switch (s.kind) {
    case kNeedleElement:
      out["value"] = s.value;
      out["angle"] = s.angle;
      out["target_angle"] = s.target_angle;
      out["points_at"] = json::array({s.point_x, s.point_y});
      break;
    case kSpriteElement: out["sprite"] = {{"horizontal", s.sprite[0]}, {"vertical", s.sprite[1]}, {"turn", s.sprite[2]}}; break;
    case kStringElement: out["text"] = s.text; out["value"] = s.value; break;
    case kIconElement: out["picture"] = s.picture; out["value"] = s.value; break;
    default: break;
  }
  // The key is left out when there is no failure, so its absence is the normal state.
  if (s.failure != FailureResponse::None) out["failure"] = failure_response_name(s.failure);
  return out;
}
