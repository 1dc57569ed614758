/*
 * Turns the result of a click into lines of text or a JSON object. An event the host sends for a
 * region is part of that result, while events the module sent arrive as a separate list, which a
 * caller can cut from the host's record with events_sent_since: note the record's length before
 * the click and pass it afterwards.
 */
#include "tools/gaugehost/click_description.h"

#include <algorithm>

#include "host/json/hex_word.h"

namespace {

Json event_json(const KeyEvent& e) { return {{"key_event", e.id}, {"key_event_hex", hex_word(e.id)}, {"value", e.value}}; }

}  // namespace

std::vector<KeyEvent> events_sent_since(const Host& host, std::size_t from) {
  const std::vector<KeyEvent>& sent = host.sent_events();
  // Clamping from makes a start past the end give an empty list instead of an invalid range.
  return {sent.begin() + std::ptrdiff_t(std::min(from, sent.size())), sent.end()};
}

std::vector<std::string> describe_click(const ClickResult& result, std::span<const KeyEvent> module_events) {
  std::vector<std::string> lines;
  // Help text comes first and doesn't depend on the action, so it can appear even when nothing
  // happens; 0 means there is none.
  if (result.help_text != 0) lines.push_back("help text " + std::to_string(result.help_text) + " (" + hex_word(result.help_text) + ")");
  const std::string region = "region " + std::to_string(result.region) + " (cursor " + std::to_string(result.cursor) + ")";
  switch (result.action) {
    case ClickResult::Action::NotRegistered: lines.push_back("no mouse regions are registered"); break;
    case ClickResult::Action::Nothing: lines.push_back("no region acts on it: nothing happens"); break;
    case ClickResult::Action::Handler:
      lines.push_back(region + " calls its handler, which returns " + std::to_string(result.handler_result));
      break;
    case ClickResult::Action::KeyEvent:
      lines.push_back(region + " makes the host send key event " + std::to_string(result.event.id) + " (" +
                      hex_word(result.event.id) + ") with value " + std::to_string(result.event.value));
      break;
  }
  for (const KeyEvent& e : module_events)
    lines.push_back("the module sends key event " + std::to_string(e.id) + " (" + hex_word(e.id) + ") with value " +
                    std::to_string(e.value));
  return lines;
}

Json click_json(int x, int y, std::uint32_t flags, const ClickResult& result, std::span<const KeyEvent> module_events) {
  Json out = {{"x", x},
              {"y", y},
              {"event_flags", hex_word(flags)},
              {"action", click_action_name(result.action)},
              {"region", result.region},
              {"cursor", result.cursor},
              {"help_text", result.help_text}};
  // These two keys are present just for their own action, so a reader must check action first.
  if (result.action == ClickResult::Action::Handler) out["handler_result"] = result.handler_result;
  if (result.action == ClickResult::Action::KeyEvent) out["host_sent"] = event_json(result.event);
  // Starts as an array so that no events gives [] and not null.
  Json sent = Json::array();
  for (const KeyEvent& e : module_events) sent.push_back(event_json(e));
  out["module_sent"] = sent;
  return out;
}
