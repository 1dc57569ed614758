/*
 * Counts outcomes and prints one line for a failure, led by the open notes from outermost to
 * innermost. that() returns the outcome, so a caller can skip steps that depend on it.
 */
#include "tests/windows/conformance_checks.h"

#include <filesystem>

bool Checks::that(bool ok, const char* expression, const char* file, int line, const std::string& detail) {
  if (ok) {
    ++passed_;
    return true;
  }
  ++failed_;
  std::printf("FAILED %s%s:%d: %s%s\n", where().c_str(), std::filesystem::path(file).filename().string().c_str(), line,
              expression, detail.empty() ? "" : (": " + detail).c_str());
  return false;
}

void Checks::fail(const std::string& what) {
  ++failed_;
  std::printf("FAILED %s%s\n", where().c_str(), what.c_str());
}

std::string Checks::where() const {
  std::string text;
  for (const std::string& note : notes_) text += note + ": ";
  return text;
}
