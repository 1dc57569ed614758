#pragma once
// The host's table of panel services, as the modules call it. The host stores
// its location in ImportTable before it calls any routine of the module.
#include <cstdint>

#include "frame/element_records.h"
#include "frame/mouse_regions.h"

using ServiceSlot = void(GAUGE_CALL*)();  // an entry no module calls

#pragma pack(push, 4)

struct PanelServices {
  ServiceSlot leading[24];
  void(GAUGE_CALL* query_elements)(ElementBase* root);
  void(GAUGE_CALL* install_elements)(ElementBase* root, std::uint32_t install_value);
  void(GAUGE_CALL* init_elements)(ElementBase* root);
  void(GAUGE_CALL* update_elements)(ElementBase* root);
  void(GAUGE_CALL* generate_elements)(ElementBase* root, std::uint32_t generate_value);
  void(GAUGE_CALL* draw_elements)(ElementBase* root);
  ServiceSlot unused_after_draw;
  void(GAUGE_CALL* kill_elements)(ElementBase* root);
  void(GAUGE_CALL* install_mouse)(MouseRegion* regions, GaugeDescriptor* descriptor, void* image_location);
  void(GAUGE_CALL* register_mouse)(MouseRegion* regions, GaugeDescriptor* descriptor);
  void(GAUGE_CALL* unregister_mouse)(MouseRegion* regions, GaugeDescriptor* descriptor);
  ServiceSlot unused_after_mouse;
  void(GAUGE_CALL* send_event)(std::uint32_t key_event, std::uint32_t value);
  ServiceSlot unused_after_event;
  void(GAUGE_CALL* init_variable)(VariableBinding* variable);
  ServiceSlot unused_after_init_variable;
  void(GAUGE_CALL* read_variable)(VariableBinding* variable);
};
FRAME_PIN_SIZE(PanelServices, 164, 328);
FRAME_PIN_OFFSET(PanelServices, leading, 0, 0);
FRAME_PIN_OFFSET(PanelServices, query_elements, 96, 192);
FRAME_PIN_OFFSET(PanelServices, install_elements, 100, 200);
FRAME_PIN_OFFSET(PanelServices, init_elements, 104, 208);
FRAME_PIN_OFFSET(PanelServices, update_elements, 108, 216);
FRAME_PIN_OFFSET(PanelServices, generate_elements, 112, 224);
FRAME_PIN_OFFSET(PanelServices, draw_elements, 116, 232);
FRAME_PIN_OFFSET(PanelServices, unused_after_draw, 120, 240);
FRAME_PIN_OFFSET(PanelServices, kill_elements, 124, 248);
FRAME_PIN_OFFSET(PanelServices, install_mouse, 128, 256);
FRAME_PIN_OFFSET(PanelServices, register_mouse, 132, 264);
FRAME_PIN_OFFSET(PanelServices, unregister_mouse, 136, 272);
FRAME_PIN_OFFSET(PanelServices, unused_after_mouse, 140, 280);
FRAME_PIN_OFFSET(PanelServices, send_event, 144, 288);
FRAME_PIN_OFFSET(PanelServices, unused_after_event, 148, 296);
FRAME_PIN_OFFSET(PanelServices, init_variable, 152, 304);
FRAME_PIN_OFFSET(PanelServices, unused_after_init_variable, 156, 312);
FRAME_PIN_OFFSET(PanelServices, read_variable, 160, 320);

#pragma pack(pop)
