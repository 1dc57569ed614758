/*
 * Runs the tool through the system's shell with its output and error sent to scratch files, which
 * are read back once it ends; a limit is a shell command put in front.
 */
#include "tests/support/gaugehost_process.h"

#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/scratch_folder.h"

namespace {

GaugehostOutcome run(const std::string& prefix, const std::string& arguments) {
  const std::string out = scratch_path("gaugehost.out"), err = scratch_path("gaugehost.err");
  const std::string command = prefix + GAUGEHOST_PATH + " " + arguments + " >" + out + " 2>" + err;
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, file_text(out), file_text(err)};
}

}  // namespace

GaugehostOutcome run_gaugehost(const std::string& arguments) { return run("", arguments); }

GaugehostOutcome run_gaugehost_within(long address_space_kib, const std::string& arguments) {
  return run("ulimit -v " + std::to_string(address_space_kib) + " && ", arguments);
}

GaugehostOutcome run_gaugehost_writing_at_most(long bytes, const std::string& arguments) {
  // The limit counts 512-byte blocks and drops a remainder: 4096 bytes give 8, 1000 give 1.
  return run("trap '' XFSZ && ulimit -f " + std::to_string(bytes / 512) + " && ", arguments);
}
