#pragma once
// What a click did, in the words both `gaugehost click` and `gaugehost run`
// print: the help text, the region's action and the key events the module sent.
#include <string>
#include <vector>

#include "host/run/host.h"
#include "host/serve/record_json.h"

// The key events the module sent with host_send_event in the trace from entry `from` on.
std::vector<KeyEvent> events_sent_by_module(const Trace& trace, std::size_t from);

std::vector<std::string> describe_click(const ClickResult& result, const std::vector<KeyEvent>& module_events);
Json click_json(int x, int y, std::uint32_t flags, const ClickResult& result, const std::vector<KeyEvent>& module_events);
