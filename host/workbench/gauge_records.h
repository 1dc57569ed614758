#pragma once
// What the page inspects of a gauge of the panel: its records as the module
// file holds them, read again, with what the host computed for each element,
// and its bitmaps as pictures.
#include <cstdint>
#include <string>

#include "host/run/panel.h"
#include "host/workbench/workbench_answers.h"

RecordsAnswer records_answer(const Panel::Gauge& gauge);
// The bitmap as PNG; WorkbenchError (NotFound) when the module has none of that id.
std::string bitmap_png(const Panel::Gauge& gauge, int index, std::int32_t id);
