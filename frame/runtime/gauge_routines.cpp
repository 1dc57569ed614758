/*
 * Forwards the gauge's life cycle to the host's services table. Installing sets up the elements
 * before the mouse list goes over, and killing takes the mouse list back before the elements are
 * cleared. The table pointer and the root cell are globals read at each call, so the host must
 * have filled ImportTable before a routine that uses a service runs.
 */
#include "frame/runtime/gauge_routines.h"

extern "C" GAUGE_EXPORT ImportTable ImportTable;

namespace frame {

PanelServices* services() { return ImportTable.panel.services; }

void GAUGE_CALL on_module_load() {}
void GAUGE_CALL on_module_unload() {}

void GAUGE_CALL gauge_query() { services()->query_elements(gauge_root_cell); }

void install_elements(std::uint32_t install_value) { services()->install_elements(gauge_root_cell, install_value); }

void install_and_register_mouse() {
  // host_install_elements has just pointed the background's first host-owned
  // word at the host's image record; the host wants the record's second word.
  auto* background = reinterpret_cast<StaticImageElement*>(gauge_root_cell);
  // Valid only after install_elements: until then the host-owned word is zero and the sum names no
  // record.
  auto* image_location = reinterpret_cast<void*>(background->host_image_record + 4);
  services()->install_mouse(gauge_mouse_regions, &gauge_descriptor, image_location);
  services()->register_mouse(gauge_mouse_regions, &gauge_descriptor);
}

void GAUGE_CALL gauge_install(std::uint32_t install_value) {
  install_elements(install_value);
  install_and_register_mouse();
}

void GAUGE_CALL gauge_init() { services()->init_elements(gauge_root_cell); }
void GAUGE_CALL gauge_update() { services()->update_elements(gauge_root_cell); }
void GAUGE_CALL gauge_generate(std::uint32_t generate_value) {
  services()->generate_elements(gauge_root_cell, generate_value);
}
void GAUGE_CALL gauge_draw() { services()->draw_elements(gauge_root_cell); }

void GAUGE_CALL gauge_kill() {
  // Withdrawn first, so no click can reach a handler while the elements are being cleared.
  services()->unregister_mouse(gauge_mouse_regions, &gauge_descriptor);
  services()->kill_elements(gauge_root_cell);
}

}  // namespace frame
