#pragma once
// What a click did, in the words both `gaugehost click` and `gaugehost run`
// print: the help text, the region's action and the key events the module sent.
#include <span>
#include <string>
#include <vector>

#include "host/json/json.h"
#include "host/run/host.h"

// The key events the module sent since the host's entry `from` of sent_events().
std::vector<KeyEvent> events_sent_since(const Host& host, std::size_t from);

std::vector<std::string> describe_click(const ClickResult& result, std::span<const KeyEvent> module_events);
Json click_json(int x, int y, std::uint32_t flags, const ClickResult& result, std::span<const KeyEvent> module_events);
