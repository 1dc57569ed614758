/*
 * Checks a write target by resolving it, discarding the result.
 */
#include "tools/gaugehost/output_file.h"

#include "host/inspect/write_target.h"

void check_output_file(const std::string& path) { resolve_write_target(path); }
