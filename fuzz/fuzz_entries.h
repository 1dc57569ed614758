#pragma once
// The readers of outside bytes, each behind one entry that takes any bytes: the
// libFuzzer targets call these, and the regression test replays every input
// that ever broke a reader through the same entries. An entry returns when the
// reader accepted or refused the bytes with its own error; anything else (a
// crash, a sanitizer report, an uncaught exception, unbounded time or memory) is
// a fault of the reader.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

using FuzzEntry = void (*)(std::span<const std::uint8_t> bytes);

// A module file (ELF64, PE32, PE32+): its tables, exports, imports, resources,
// bitmaps and, for a native one, the relocations checked before it is loaded.
void fuzz_module_file(std::span<const std::uint8_t> bytes);
// A module file's records decoded and checked over its image: the checker the loader and `inspect` run.
void fuzz_module_records(std::span<const std::uint8_t> bytes);
// A bitmap: a BMP file (starting "BM") or a device-independent bitmap as a Windows resource holds it.
void fuzz_bitmap(std::span<const std::uint8_t> bytes);
// A native module's bitmap section.
void fuzz_bitmap_pack(std::span<const std::uint8_t> bytes);
// A panel file's text.
void fuzz_panel_file(std::span<const std::uint8_t> bytes);
// A flight recording's text.
void fuzz_flight_recording(std::span<const std::uint8_t> bytes);
// A request to the server's routes, handled by one workbench over native modules
// (dist/linux-x86_64 of the release build, or the folder GAUGES_FUZZ_MODULES names).
void fuzz_workbench_request(std::span<const std::uint8_t> bytes);
// The first byte of its input that picks the route of that method and path; -1: none.
int fuzz_workbench_route(std::string_view method, std::string_view path);

// A simulator's generic protocol file (XML).
void fuzz_feed_protocol(std::span<const std::uint8_t> bytes);
// A datagram from a simulator, read by feeds/flightgear/gaugehost.xml.
void fuzz_feed_datagram(std::span<const std::uint8_t> bytes);
// X-Plane's mapping file (JSON).
void fuzz_feed_xplane_mapping(std::span<const std::uint8_t> bytes);
// A datagram from X-Plane, read as an RREF reply to feeds/xplane/gaugehost.json's subscriptions.
void fuzz_feed_rref_reply(std::span<const std::uint8_t> bytes);
// A message from X-Plane's web API, read as the WebSocket's message and as a lookup's answer.
void fuzz_feed_web_message(std::span<const std::uint8_t> bytes);

// A keys file's text, a request's Authorization, link key and cookies, its
// Host and Origin, and its target with the key taken out; the first byte picks which.
void fuzz_access_request(std::span<const std::uint8_t> bytes);

struct FuzzTarget {
  std::string_view name;  // the folder under fuzz/regressions/ and the fuzz target's name without "fuzz_"
  FuzzEntry entry;
};

// Every target, in one table; a new reader adds one line here.
inline constexpr FuzzTarget kFuzzTargets[] = {
    {"module_file", fuzz_module_file},     {"module_records", fuzz_module_records},
    {"bitmap", fuzz_bitmap},               {"bitmap_pack", fuzz_bitmap_pack},
    {"panel_file", fuzz_panel_file},       {"flight_recording", fuzz_flight_recording},
    {"workbench_request", fuzz_workbench_request}, {"feed_protocol", fuzz_feed_protocol},
    {"feed_datagram", fuzz_feed_datagram},         {"feed_xplane_mapping", fuzz_feed_xplane_mapping},
    {"feed_rref_reply", fuzz_feed_rref_reply},     {"feed_web_message", fuzz_feed_web_message},
    {"access_request", fuzz_access_request},
};
