/*
 * Reads the default panel's layout and points each gauge at its native test module.
 */
#include <filesystem>

#include "host/run/panel.h"
#include "tests/panel/panel_files.h"
#include "tests/support/module_forms.h"

PanelLayout default_panel() {
  PanelLayout layout = read_panel_file(DEFAULT_PANEL_FILE);
  // The stem drops folder and last extension only: a/b.c.gau gives b.c.
  for (PanelGaugeLayout& gauge : layout.gauges)
    gauge.module = module_form("native").path(std::filesystem::path(gauge.module).stem().string());
  return layout;
}
