/*
 * Joins what the running host holds of a gauge to a fresh read of its module file, and makes a
 * picture of one of its bitmaps.
 */
#include "host/workbench/gauge_records.h"

#include "host/draw/image_encoding.h"
#include "host/inspect/module_error.h"
#include "host/inspect/module_file.h"
#include "host/load/record_check.h"
#include "host/workbench/workbench_error.h"

RecordsAnswer records_answer(const Panel::Gauge& gauge) {
  RecordsAnswer answer;
  try {
    std::shared_ptr<const ModuleFile> file = ModuleFile::read(gauge.layout.module);
    answer.records = check_module_file(*file);
    answer.file = std::move(file);
  } catch (const ModuleError& e) {
    // A refused file leaves the records unset and its message in error; the lines below still fill
    // in the live half from the running gauge.
    answer.records.reset();
    answer.error = e.what();
  }
  answer.states = gauge.host->elements();
  answer.panel_box = {gauge.layout.x, gauge.layout.y, gauge.layout.width, gauge.layout.height};
  answer.own_width = gauge.own_width;
  answer.own_height = gauge.own_height;
  if (gauge.fault) answer.fault = gauge.fault->what();
  return answer;
}

std::string bitmap_png(const Panel::Gauge& gauge, int index, std::int32_t id) {
  const Bitmap* bitmap = gauge.host->module().bitmap(id);
  if (bitmap == nullptr)
    throw WorkbenchError(WorkbenchError::Kind::NotFound,
                         "gauge " + std::to_string(index) + " has no bitmap " + std::to_string(id));
  RgbaImage image(bitmap->width, bitmap->height);
  // The OR fills the top byte, so 0x00123456 becomes 0xFF123456. The count is the image's, so the
  // bitmap must hold at least width times height pixels.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = 0xFF000000u | bitmap->pixels[i];
  return encode_png(image);
}
