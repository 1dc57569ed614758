#pragma once
// The host's table of panel services, as the modules call it. The host stores
// its location in ImportTable before it calls any routine of the module, and a
// module reads it afresh at every call. Every argument is one 32-bit word on the
// simulator's platform (a pointer on wider ones); no module uses a result.
//
// Each entry's contract: when a module may call it, and what the host writes back.
// "Root" is the element held in the gauge's root cell; the element services act
// on the whole tree reached from it through the child lists.
#include <cstdint>

#include "frame/element_records.h"
#include "frame/mouse_regions.h"

using ServiceSlot = void(GAUGE_CALL*)();  // an entry no module calls

inline constexpr struct PanelServicesLayoutTable {
  RecordSize size;
  Field leading, query_elements, install_elements, init_elements, update_elements, generate_elements, draw_elements,
      unused_after_draw, kill_elements, install_mouse, register_mouse, unregister_mouse, unused_after_mouse, send_event,
      unused_after_event, init_variable, unused_after_init_variable, read_variable;
} kPanelServicesLayout{
    .size = {.name = "PanelServices", .bytes32 = 164, .bytes64 = 328},
    .leading = {.name = "leading entries", .kind = FieldKind::Code, .at32 = 0, .at64 = 0, .count = 24},
    .query_elements = {.name = "host_query_elements", .kind = FieldKind::Code, .at32 = 96, .at64 = 192},
    .install_elements = {.name = "host_install_elements", .kind = FieldKind::Code, .at32 = 100, .at64 = 200},
    .init_elements = {.name = "host_init_elements", .kind = FieldKind::Code, .at32 = 104, .at64 = 208},
    .update_elements = {.name = "host_update_elements", .kind = FieldKind::Code, .at32 = 108, .at64 = 216},
    .generate_elements = {.name = "host_generate_elements", .kind = FieldKind::Code, .at32 = 112, .at64 = 224},
    .draw_elements = {.name = "host_draw_elements", .kind = FieldKind::Code, .at32 = 116, .at64 = 232},
    .unused_after_draw = {.name = "unused entry 30", .kind = FieldKind::Code, .at32 = 120, .at64 = 240},
    .kill_elements = {.name = "host_kill_elements", .kind = FieldKind::Code, .at32 = 124, .at64 = 248},
    .install_mouse = {.name = "host_install_mouse", .kind = FieldKind::Code, .at32 = 128, .at64 = 256},
    .register_mouse = {.name = "host_register_mouse", .kind = FieldKind::Code, .at32 = 132, .at64 = 264},
    .unregister_mouse = {.name = "host_unregister_mouse", .kind = FieldKind::Code, .at32 = 136, .at64 = 272},
    .unused_after_mouse = {.name = "unused entry 35", .kind = FieldKind::Code, .at32 = 140, .at64 = 280},
    .send_event = {.name = "host_send_event", .kind = FieldKind::Code, .at32 = 144, .at64 = 288},
    .unused_after_event = {.name = "unused entry 37", .kind = FieldKind::Code, .at32 = 148, .at64 = 296},
    .init_variable = {.name = "host_init_variable", .kind = FieldKind::Code, .at32 = 152, .at64 = 304},
    .unused_after_init_variable = {.name = "unused entry 39", .kind = FieldKind::Code, .at32 = 156, .at64 = 312},
    .read_variable = {.name = "host_read_variable", .kind = FieldKind::Code, .at32 = 160, .at64 = 320},
};

#pragma pack(push, 4)

struct PanelServices {
  // No module calls these; a host traps them and records a violation.
  ServiceSlot leading[24];

  // Any time after gauge_install. Writes nothing back.
  void(GAUGE_CALL* query_elements)(ElementBase* root);

  // In gauge_install, first. Binds every element's embedded input variable and,
  // before it returns, points the background's first host-owned word at the
  // host's record of the background image (gauge_install reads it next); points
  // a string element's text buffer at a buffer of character count + 1 bytes.
  void(GAUGE_CALL* install_elements)(ElementBase* root, std::uint32_t install_value);

  // In gauge_init, after gauge_install. Sets every needle at rest on its first
  // scale entry; writes no module data.
  void(GAUGE_CALL* init_elements)(ElementBase* root);

  // In gauge_update, after gauge_install. Refreshes each element's embedded input
  // variable (its current value) and calls the element's callbacks, in tree order,
  // before it returns; turns the needles.
  void(GAUGE_CALL* update_elements)(ElementBase* root);

  // In gauge_generate, after gauge_install. Writes nothing back.
  void(GAUGE_CALL* generate_elements)(ElementBase* root, std::uint32_t generate_value);

  // In gauge_draw, after gauge_install. The host draws the tree as its last
  // update left it; writes nothing back.
  void(GAUGE_CALL* draw_elements)(ElementBase* root);

  ServiceSlot unused_after_draw;  // trapped

  // In gauge_kill, after host_unregister_mouse. Clears every host-owned word the
  // host set in the tree and withdraws the buffers it lent.
  void(GAUGE_CALL* kill_elements)(ElementBase* root);

  // In gauge_install, after host_install_elements, with the background image
  // record's location plus one word. The host checks the list and keeps it.
  void(GAUGE_CALL* install_mouse)(MouseRegion* regions, GaugeDescriptor* descriptor, void* image_location);

  // In gauge_install, after host_install_mouse. From then on the host hit-tests
  // the list and calls a handler child's handler, or sends a key-event child's
  // key event, for the mouse events the child answers to.
  void(GAUGE_CALL* register_mouse)(MouseRegion* regions, GaugeDescriptor* descriptor);

  // In gauge_kill, first. Withdraws the list: clicks find no region after it.
  void(GAUGE_CALL* unregister_mouse)(MouseRegion* regions, GaugeDescriptor* descriptor);

  ServiceSlot unused_after_mouse;  // trapped

  // From a region handler (or any routine). The simulation receives the key event
  // with the value; writes nothing back.
  void(GAUGE_CALL* send_event)(std::uint32_t key_event, std::uint32_t value);

  ServiceSlot unused_after_event;  // trapped

  // In gauge_install or gauge_init, on a module-level variable record. Binds the
  // record to the variable its id names (its host-owned words); leaves its current
  // value as it is.
  void(GAUGE_CALL* init_variable)(VariableBinding* variable);

  ServiceSlot unused_after_init_variable;  // trapped

  // Any time after host_init_variable on that record, including from inside an
  // element callback. On return the record's current value holds the variable's
  // present value.
  void(GAUGE_CALL* read_variable)(VariableBinding* variable);
};
FRAME_PIN_RECORD(PanelServices, kPanelServicesLayout, leading, query_elements, install_elements, init_elements,
                 update_elements, generate_elements, draw_elements, unused_after_draw, kill_elements, install_mouse,
                 register_mouse, unregister_mouse, unused_after_mouse, send_event, unused_after_event, init_variable,
                 unused_after_init_variable, read_variable);

#pragma pack(pop)
