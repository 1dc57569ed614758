// A native module: its file is checked as an ELF shared library, its relocations
// included, before dlopen may run any of its code, and its bitmaps come from the
// file's bitmap section.
//
// dlopen maps a library from its file, so a file written over in place while
// it is loaded would change the module's code under it, and a file cut short
// would end the host with SIGBUS. The library is therefore loaded from a
// private copy of the bytes checked: a sealed memory file (memfd), which no
// write can change and which exists only while it is mapped or open, so
// nothing of it is left on any disk, whatever ends the process. dlopen reaches
// it as /proc/self/fd/N; the descriptor is kept open while the library is
// loaded, so that no other copy takes that name, by which the loader knows its
// libraries. Everything that names the module (the guard's messages, the
// faults, the records' checks) names its file; only the system's own views
// (dladdr, /proc/self/maps: private_copy_map_name) name the copy. A process
// that may make no file as large as the module (ulimit -f), or no memory file,
// loads the file itself, as the host did before, and says so on standard error.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <span>

#include "frame/module_records.h"
#include "host/inspect/bitmap_pack.h"
#include "host/inspect/elf_file.h"
#include "host/inspect/module_error.h"
#include "host/load/library_relocations.h"
#include "host/load/native_library.h"

namespace {

void require_data_symbol(const ElfFile& elf, const std::string& path, const char* name, std::size_t size) {
  const auto symbol = elf.dynamic_symbol(name);
  if (!symbol) throw ModuleError(path, name, "is not exported: the file is not a gauge module");
  if (!symbol->is_data) throw ModuleError(path, name, "is exported as code, not as a data record");
  if (symbol->size < size)
    throw ModuleError(path, name, "is " + std::to_string(symbol->size) + " bytes, shorter than the record (" +
                                      std::to_string(size) + ")");
}

// Loading reads and maps the file too: more time than a call.
constexpr double kLoadLimitSeconds = 5 * kDefaultCallLimitSeconds;

ModuleAddress address_of(void* p) { return ModuleAddress(reinterpret_cast<std::uintptr_t>(p)); }

#if !defined(MFD_EXEC)
#define MFD_EXEC 0x0010U  // Linux 6.3: a memory file that may be mapped to run, where the system's default is otherwise
#endif

// A memory file's name is at most 249 bytes: the path's end is kept.
constexpr std::size_t kMaxCopyName = 249;

std::string copy_name(const std::string& path) {
  std::error_code error;
  std::string name = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error) name = path;
  return name.size() > kMaxCopyName ? name.substr(name.size() - kMaxCopyName) : name;
}

// Says why the copy could not be made, and gives up on it.
int no_copy(const std::string& path, int fd, const char* step) {
  const int error = errno;
  if (fd >= 0) ::close(fd);
  std::cerr << "gauge host: " << path << ": loaded from its file, for no private copy of it can be made (" << step
            << ": " << std::strerror(error)
            << "); the host ends if the file is written over while the module is loaded\n";
  return -1;
}

// The checked bytes in a sealed memory file of their own; returns its
// descriptor, or -1 where the process may make no such file (a limit on the
// size of the files it makes, memory files refused it).
int make_private_copy(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string name = copy_name(path);
  int fd = memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
  if (fd < 0 && errno == EINVAL) fd = memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);  // before 6.3
  if (fd < 0) return no_copy(path, fd, "memfd_create");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = ENOSPC;
      return no_copy(path, fd, "write");
    }
    done += std::size_t(wrote);
  }
  // Sealed, no one (another process of the user's through /proc included) can change what is mapped.
  if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
    return no_copy(path, fd, "seal");
  return fd;
}

std::string loader_name(int copy) { return "/proc/self/fd/" + std::to_string(copy); }

// What dlopen is given: the copy, or where there is none the file, named as a path for it not to be searched for.
std::string loader_name(int copy, const std::string& path) {
  if (copy >= 0) return loader_name(copy);
  return path.find('/') == std::string::npos ? "./" + path : path;
}

// The bitmaps of a library file, everything that can be checked from its bytes
// before any of its code may run (its format and machine, its relocations, its
// two exported data records).
std::map<std::int32_t, Bitmap> check_library_file(const ElfFile& elf, const std::string& path) {
  check_library_relocations(elf, path);
  require_data_symbol(elf, path, "Linkage", kLinkageLayout.size.bytes(sizeof(void*)));
  require_data_symbol(elf, path, "ImportTable", kImportTableLayout.size.bytes(sizeof(void*)));
  const auto section = elf.section(kBitmapSectionName);
  if (!section) throw ModuleError(path, "bitmap resources", "the module carries no bitmap section");

  std::map<std::int32_t, Bitmap> bitmaps;
  try {
    for (auto& [id, bytes] : read_bitmap_pack(*section)) {
      try {
        bitmaps.emplace(id, decode_bmp_file(bytes));
      } catch (const std::exception& e) {
        throw ModuleError(path, "bitmap " + std::to_string(id), e.what());
      }
    }
  } catch (const ModuleError&) {
    throw;
  } catch (const std::exception& e) {
    throw ModuleError(path, "bitmap resources", e.what());
  }
  return bitmaps;
}

}  // namespace

std::string private_copy_map_name(const std::string& path) { return "/memfd:" + copy_name(path) + " (deleted)"; }

std::unique_ptr<NativeLibrary> NativeLibrary::open(const std::string& path, std::vector<std::uint8_t> bytes,
                                                   std::map<std::int32_t, Bitmap>& bitmaps) {
  const ElfFile elf = ElfFile::parse(std::move(bytes), path);
  bitmaps = check_library_file(elf, path);
  const int copy = make_private_copy(path, elf.bytes());
  // The library's own initialisation is module code too; where it lies is not known before it is loaded.
  const NativeModuleSite loading{path, 0, 0};
  const std::string name = loader_name(copy, path);
  // Stopped in its initialisation (ModuleFault), the library stays as the loader
  // left it, and so does its copy, whose name it may still go by.
  void* handle = guarded_call(loading, "its initialisation", kLoadLimitSeconds,
                              [&] { return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL); });
  if (handle == nullptr) {
    std::string why = dlerror();
    if (copy >= 0) {
      // The loader's message names the copy; the host's name the file.
      for (std::size_t at = why.find(name); at != std::string::npos; at = why.find(name, at + path.size()))
        why.replace(at, name.size(), path);
      ::close(copy);
    }
    throw ModuleError(path, "file", "cannot be loaded: " + why);
  }
  return std::unique_ptr<NativeLibrary>(new NativeLibrary(handle, copy, path, ModuleImage::of_library(handle),
                                                          address_of(dlsym(handle, "Linkage")),
                                                          address_of(dlsym(handle, "ImportTable"))));
}

NativeLibrary::~NativeLibrary() {
  dlclose(handle_);
  if (private_copy_ < 0) return;
  // A library the loader keeps (one that marked itself never to be unloaded) keeps
  // its copy's name too: closed, the descriptor's number, and so the name, could
  // go to another copy, which the loader would take for this library.
  const std::string name = loader_name(private_copy_);
  if (void* kept = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
    dlclose(kept);
    return;
  }
  dlerror();  // the probe's failure is no error of anyone's
  ::close(private_copy_);
}
