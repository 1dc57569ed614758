#pragma once
// Where a command writes its picture, film or recording, checked before the
// work, so that a target no file can be written to is reported at once, not
// after the run: a missing folder, a folder that cannot be written, or a
// target that is no regular file (host/inspect/write_target.h says what is
// refused and how links are followed).
#include <string>

// Throws FileWriteError naming the file and what is wrong with it or its folder.
void check_output_file(const std::string& path);
