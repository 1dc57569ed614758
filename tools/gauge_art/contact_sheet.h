#pragma once
// Review pictures of the artwork: every bitmap enlarged as PNG, and one sheet
// holding them all with their names.
#include <filesystem>

// Writes <dir>/<artset>_<id>.png for every bitmap and <dir>/contact_sheet.png.
void write_contact_sheet(const std::filesystem::path& dir, int zoom);
