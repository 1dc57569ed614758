#pragma once
// The life cycle of a gauge whose routines are all the common form: load,
// install, init, update, generate, draw, query, kill and unload, with the
// services each routine calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/run/host.h"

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

// A gauge whose gauge_install takes the common form, installed with 7 and
// generated with 3: the host sees both values, the root, and the background
// image record's location plus one word.
inline void expect_common_install_and_generate(Host& host) {
  host.install(7);
  host.generate(3);
  const Trace& trace = host.trace();
  EXPECT_EQ(trace[2].arg("root"), "element 0");
  EXPECT_EQ(trace[2].arg("install_value"), "7");
  EXPECT_EQ(trace[3].arg("image_location"), "background image record + 4");
  EXPECT_EQ(trace[3].arg("descriptor"), "gauge descriptor");
  EXPECT_EQ(trace.back().arg("generate_value"), "3");
}
