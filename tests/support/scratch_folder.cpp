/*
 * Keeps one folder per process for the files of its tests. The first call for the folder or for a
 * path in it creates it, and a static object's destructor removes it at normal exit. The read and
 * write helpers throw on failure, so a test does not go on with missing data.
 */
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#define current_process_id _getpid
#else
#include <unistd.h>
#define current_process_id getpid
#endif

namespace {

class ScratchFolder {
 public:
  ScratchFolder() : owner_(current_process_id()) {
    std::random_device entropy;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      // The process id keeps processes running side by side apart, and the random number avoids a
      // folder left by an earlier process with the same id.
      const auto candidate = base / ("gauge-test-" + std::to_string(owner_) + "-" + std::to_string(entropy()));
      std::error_code error;
      // False also when the folder already exists, so a folder made by someone else is never
      // adopted; another number is tried instead.
      if (std::filesystem::create_directory(candidate, error)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("cannot make a scratch folder under " + base.string());
  }
  // A child the process forked (a death test) shares the folder, and leaves it to its parent.
  ~ScratchFolder() {
    std::error_code error;
    if (current_process_id() == owner_) std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  decltype(current_process_id()) owner_;
  std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& scratch_folder() {
  static const ScratchFolder folder;
  return folder.path();
}

std::string scratch_path(std::string_view name) { return (scratch_folder() / name).string(); }

std::string write_scratch_file(std::string_view name, std::string_view text) {
  const std::string path = scratch_path(name);
  std::ofstream file(path, std::ios::binary);
  file << text;
  // Pushes buffered bytes out now, so that a failed write shows here and not unnoticed in the
  // destructor.
  if (!file.flush()) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
