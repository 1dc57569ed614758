#pragma once
// Review pictures of the artwork: every bitmap enlarged as PNG, and one sheet
// holding them all with their names. The windows' see-through colour (1, 1, 1)
// is shown magenta, so the reviewer can tell it from black.
#include <filesystem>

// Writes <dir>/<artset>_<id>.png for every bitmap and <dir>/contact_sheet.png.
void write_contact_sheet(const std::filesystem::path& dir, int zoom);
