#pragma once
// The life cycle of a gauge whose routines are all the common form: load,
// install, init, update, generate, draw, query, kill and unload, with the
// services each routine calls.
#include <string>
#include <vector>

inline const std::vector<std::string>& common_life_cycle_calls() {
  static const std::vector<std::string> calls = {
      "on_module_load",
      "gauge_install", "host_install_elements", "host_install_mouse", "host_register_mouse",
      "gauge_init", "host_init_elements",
      "gauge_update", "host_update_elements",
      "gauge_generate", "host_generate_elements",
      "gauge_draw", "host_draw_elements",
      "gauge_query", "host_query_elements",
      "gauge_kill", "host_unregister_mouse", "host_kill_elements",
      "on_module_unload"};
  return calls;
}
