#pragma once
// The simulation variables and key events the host models, named once. Flight
// recordings and feed protocol files name variables by `name`; the workbench
// shows name and unit; the host's own simulation answers the key events as
// `model` says (simulation.cpp holds the rules).
#include <cstdint>
#include <span>
#include <string_view>

#include "frame/key_event_ids.h"

struct CatalogueVariable {
  std::uint32_t id;
  std::string_view name;   // short, lower case with underscores
  std::string_view unit;   // of the raw value the gauges read
  std::string_view shown;  // how the gauge shows it
  double low;              // the range of raw values a flight meets
  double high;
  std::string_view model;  // what the host's own simulation does with it
};

struct CatalogueKeyEvent {
  std::uint32_t id;
  std::string_view name;
  std::string_view value;  // what the value sent with it means
  std::string_view model;  // what the host's own simulation does when it arrives
};

inline constexpr CatalogueVariable kCatalogueVariables[] = {
    {78, "pitch", "degrees, nose up positive",
     "XJ_tavolern.Adi: the horizon sphere moves 1.93 pixels a degree, held to -43..43", -90, 90, "nothing"},
    {80, "bank", "degrees, right wing down positive", "XJ_tavolern.Adi: the sphere and the bank ring turn by -bank",
     -180, 180, "nothing"},
    {74, "altitude", "feet", "PEX3.AltSelector: the alert shows while it lies 250 to 1000 feet from selected_altitude", -1000,
     50000, "nothing"},
    {109, "selected_altitude", "feet", "PEX3.AltSelector: the five-digit readout", 0, 99900,
     "stepped by selected_altitude_down and selected_altitude_up"},
    {214, "exhaust_temperature_1", "degrees Celsius x 70/3 (21000 is 900 degrees)",
     "OWK_QL6.egt.3: needles 0..1200 degrees and the last two digits, 4 updates late", 0, 28000, "nothing"},
    {249, "exhaust_temperature_2", "degrees Celsius x 70/3 (21000 is 900 degrees)",
     "OWK_QL6.egt.4: needles 0..1200 degrees and the last two digits, 2 updates late", 0, 28000, "nothing"},
    {1, "egt_needle_input", "none: no gauge reads its value",
     "OWK_QL6.egt.3 and .4: bound as both needles' input, then ignored (they read their temperature)", 0, 1,
     "nothing"},
    {183, "oil_pressure", "PSI x 16384/55", "OWK_JV3.oil_press2: needle 0..50 PSI", 0, 16384, "nothing"},
    {138, "left_fuel_flow", "pounds an hour x 10", "TRAQ_DD_FF_LEFT: needle 0..1200 pounds an hour, in steps of 1",
     0, 20000, "nothing"},
    {208, "fuel_flow", "pounds an hour x 14", "EPR: needle 0..900 pounds an hour (dial FF PPH x100)", 0, 12600,
     "nothing"},
    {325, "left_spoiler", "0 retracted .. 16384 fully out", "vq4.spoilers: the needle shows its mean with right_spoiler",
     0, 16384, "set by spoilers_set"},
    {327, "right_spoiler", "0 retracted .. 16384 fully out", "vq4.spoilers: the needle shows its mean with left_spoiler",
     0, 16384, "set by spoilers_set"},
};

inline constexpr CatalogueKeyEvent kCatalogueKeyEvents[] = {
    {kSpoilerPositionEvent, "spoilers_set", "the spoiler position, 0..16384 (vq4.spoilers sends its detents)",
     "left_spoiler and right_spoiler take the value at once"},
    {kSelectedAltitudeDownEvent, "selected_altitude_down", "none (0)",
     "selected_altitude steps 100 feet down, not below 0; a value below the range is left alone"},
    {kSelectedAltitudeUpEvent, "selected_altitude_up", "none (0)",
     "selected_altitude steps 100 feet up, not above 99900; a value above the range is left alone"},
};

constexpr std::span<const CatalogueVariable> catalogue_variables() { return kCatalogueVariables; }
constexpr std::span<const CatalogueKeyEvent> catalogue_key_events() { return kCatalogueKeyEvents; }

// The entry of an id or a name; null when the catalogue has none.
constexpr const CatalogueVariable* find_catalogue_variable(std::uint32_t id) {
  for (const CatalogueVariable& v : kCatalogueVariables)
    if (v.id == id) return &v;
  return nullptr;
}
constexpr const CatalogueVariable* find_catalogue_variable(std::string_view name) {
  for (const CatalogueVariable& v : kCatalogueVariables)
    if (v.name == name) return &v;
  return nullptr;
}
constexpr const CatalogueKeyEvent* find_catalogue_key_event(std::uint32_t id) {
  for (const CatalogueKeyEvent& e : kCatalogueKeyEvents)
    if (e.id == id) return &e;
  return nullptr;
}
constexpr const CatalogueKeyEvent* find_catalogue_key_event(std::string_view name) {
  for (const CatalogueKeyEvent& e : kCatalogueKeyEvents)
    if (e.name == name) return &e;
  return nullptr;
}

// A variable's id by its name, at compile time: a wrong name does not build.
// (Compares names, not pointers: a sanitized build cannot compare addresses
// at compile time.)
consteval std::uint32_t catalogue_id(std::string_view name) {
  for (const CatalogueVariable& v : kCatalogueVariables)
    if (v.name == name) return v.id;
  throw "no such variable in the catalogue";
}
