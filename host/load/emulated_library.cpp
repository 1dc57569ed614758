/*
 * Loads a 32-bit Windows module into the CPU emulator and ties its lifetime to one object. Loading
 * runs in stages: the file's exports, imports and bitmaps are checked, an image is built and
 * patched in an ordinary buffer, its sections are copied into emulated memory, and last the
 * module's own entry routine is called to attach. A failure at one of these stages leaves as an
 * exception, and the half-built object's destructor gives back what it holds. The engine, the
 * memory and the call gate depend on each other in that order, so they are taken down in reverse.
 */
#include "host/load/emulated_library.h"

#include <sys/mman.h>
#include <unicorn/unicorn.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "host/inspect/module_error.h"
#include "host/inspect/module_file.h"
#include "host/load/emulated_address_map.h"
#include "host/load/panel_service_list.h"

namespace {

using namespace emulated;

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char above 0x7F may be.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The file, read without running it; a damaged Windows file is named as such.
std::unique_ptr<ModuleFile> read_windows_file(std::vector<std::uint8_t> bytes, const std::string& path) {
  try {
    return ModuleFile::parse(std::move(bytes), path);
  } catch (const ModuleError& e) {
    // A complaint about the file as a whole passes unchanged; one about an inner record is raised
    // again under "file", with that record's name moved into the message.
    if (e.record() == "file") throw;
    throw ModuleError(path, "file", "is a Windows module the host cannot read: " + e.record() + " " + e.problem());
  }
}

// The emulator reserves its translation buffer, about 1 GiB of address space,
// as an engine first runs, and ends the process when it cannot. The room is
// tried first, so that a process short of address space (a memory limit)
// refuses the module instead, saying why.
constexpr std::size_t kEngineAddressSpace = (std::size_t(1) << 30) + (std::size_t(64) << 20);

void check_room_for_an_engine(const std::string& path) {
  // PROT_NONE with MAP_NORESERVE claims address space without memory behind it. The range is
  // unmapped again at once, since it must be free when the engine wants it.
  void* room = mmap(nullptr, kEngineAddressSpace, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED)
    throw ModuleError(path, "file",
                      std::string("cannot be run: the emulator needs about 1 GiB of address space, and this process "
                                  "cannot reserve it (") +
                          std::strerror(errno) + ")");
  munmap(room, kEngineAddressSpace);
}

// Both are offsets from the image base, which open adds once it is settled; 0 stands for not
// found.
struct Exports {
  ModuleAddress linkage = 0;
  ModuleAddress import_table = 0;
};

// Exactly the two data records, and nothing else.
Exports gauge_exports(const ModuleFile& file, const std::string& path) {
  Exports found;
  std::vector<std::string> others;
  for (const ModuleExport& e : file.exports()) {
    ModuleAddress* slot = e.name == "Linkage" ? &found.linkage : e.name == "ImportTable" ? &found.import_table : nullptr;
    if (slot == nullptr) {
      others.push_back(e.name);
      continue;
    }
    if (!e.is_data) throw ModuleError(path, e.name, "is exported as code, not as a data record");
    *slot = e.address;
  }
  // Missing records are reported ahead of surplus ones, so an ordinary library is told it is no
  // gauge module rather than given a list of its exports.
  if (found.linkage == 0) throw ModuleError(path, "Linkage", "is not exported: the file is not a gauge module");
  if (found.import_table == 0) throw ModuleError(path, "ImportTable", "is not exported: the file is not a gauge module");
  if (!others.empty()) throw ModuleError(path, "exports", "holds more than the two records: " + joined(others));
  return found;
}

// The import address table slots of USER32!wsprintfA, the one import the host provides.
std::vector<std::uint32_t> formatter_slots(const PeFile& pe, const std::string& path) {
  std::vector<std::uint32_t> slots;
  std::vector<std::string> foreign;
  for (const PeImport& library : pe.imports())
    for (std::size_t i = 0; i < library.functions.size(); ++i) {
      // The library name is compared without regard to case, the function name exactly. The slots
      // run parallel to the functions, hence one index for both.
      if (lower(library.library) == "user32.dll" && library.functions[i] == "wsprintfA")
        slots.push_back(library.slots[i]);
      else
        foreign.push_back(library.library + "!" + library.functions[i]);
    }
  if (!foreign.empty())
    throw ModuleError(path, "imports", "the module imports functions the host does not provide: " + joined(foreign));
  return slots;
}

std::map<std::int32_t, Bitmap> resource_bitmaps(const ModuleFile& file, const std::string& path) {
  std::map<std::int32_t, Bitmap> bitmaps;
  for (const auto& [id, bytes] : file.bitmap_bytes()) {
    try {
      bitmaps.emplace(id, decode_dib(bytes));
    } catch (const std::exception& e) {
      // The decoder's error is raised again with the resource's id, which tells the user which
      // picture is damaged.
      throw ModuleError(path, "bitmap " + std::to_string(id), e.what());
    }
  }
  if (bitmaps.empty()) throw ModuleError(path, "bitmap resources", "the module carries no bitmap resources");
  return bitmaps;
}

}  // namespace

EmulatedLibrary::EmulatedLibrary(std::string path) : path_(std::move(path)) {}

std::unique_ptr<EmulatedLibrary> EmulatedLibrary::open(const std::string& path, std::vector<std::uint8_t> contents,
                                                       std::map<std::int32_t, Bitmap>& bitmaps) {
  // Everything that can be checked from the file is checked before any of its code may run.
  const std::unique_ptr<ModuleFile> file = read_windows_file(std::move(contents), path);
  const PeFile* pe = file->pe();
  if (pe == nullptr || pe->plus())
    throw ModuleError(path, "file", "is a 64-bit Windows module; this host runs 32-bit Windows modules and native ones");
  const Exports exports = gauge_exports(*file, path);
  const std::vector<std::uint32_t> slots = formatter_slots(*pe, path);
  // The caller's map is replaced here, before the mapping and the entry routine, which may still
  // throw.
  bitmaps = resource_bitmaps(*file, path);

  // The image as the loader lays it out, relocated when it cannot lie at its own base.
  const std::uint32_t image_size = (pe->image_size() + kPage - 1) / kPage * kPage;
  std::uint64_t base = pe->image_base();
  // An image preferring 0x00400000 begins below kLentEnd + kPage (0x01001000), where the host
  // lends its buffers, so it moves to kRelocatedBase.
  if (collides_with_host(base, base + image_size)) {
    if (pe->relocations().empty())
      throw ModuleError(path, "file", "cannot lie at its preferred base and carries no relocations");
    base = kRelocatedBase;
  }
  std::vector<std::uint8_t> image(image_size);
  for (const PeSection& s : pe->sections()) {
    if (s.address % kPage != 0)
      throw ModuleError(path, "section " + s.name, "does not start on a page, so it cannot be mapped with its protection");
    pe->read_image(s.address, image.data() + s.address, s.size);
  }
  // Moving from 0x00400000 to 0x10000000 gives 0x0FC00000, which turns a stored address 0x00401234
  // into 0x10001234. A move downwards works too, as unsigned arithmetic wraps at 32 bits; an image
  // left at its own base gets 0.
  const std::uint32_t delta = std::uint32_t(base - pe->image_base());
  for (std::uint32_t site : pe->relocations()) {
    if (site + 4 > image.size()) throw ModuleError(path, "base relocations", "name a word outside the image");
    std::uint32_t word = 0;
    std::memcpy(&word, image.data() + site, 4);
    word += delta;
    std::memcpy(image.data() + site, &word, 4);
  }
  for (std::uint32_t slot : slots) {
    if (slot + 4 > image.size()) throw ModuleError(path, "imports", "name an import slot outside the image");
    // Each slot gets 0x00300000 + 48 * 16 = 0x00300300, an address on the unmapped thunk page, so
    // a call through it stops the emulator and the gate answers.
    const std::uint32_t thunk = thunk_address(kWsprintfSlot);
    std::memcpy(image.data() + slot, &thunk, 4);
  }

  // From here a throw destroys the library, and its destructor closes what was opened so far.
  // entry_ is still 0, so no module code is called on that path.
  std::unique_ptr<EmulatedLibrary> library(new EmulatedLibrary(path));
  check_room_for_an_engine(path);
  if (uc_open(UC_ARCH_X86, UC_MODE_32, &library->engine_) != UC_ERR_OK)
    throw ModuleError(path, "file", "cannot be run: the emulator does not start");
  try {
    library->memory_ = std::make_unique<EmulatedMemory>(library->engine_);
    for (const PeSection& s : pe->sections()) {
      if (s.size == 0) continue;
      const char* what = s.executable() ? "its code" : s.writable() ? "its data" : "its read-only data";
      // The bytes are written through the host's own pointer, so a section the module may only
      // read can still be filled.
      std::uint8_t* bytes = library->memory_->map(base + s.address, s.size, s.writable(), s.executable(), what);
      std::memcpy(bytes, image.data() + s.address, s.size);
    }
    library->memory_->map(kStackBase, kStackSize, true, false, "its stack");
    std::uint8_t* table = library->memory_->map(kServicesTable, kPage, false, false, "the host's services table");
    // Entry n holds the address of thunk n: the word at offset 8 is 0x00300020. The gate
    // recognises the service by the slot its address stands for.
    for (std::uint32_t slot = 0; slot < kServiceSlotCount; ++slot) {
      const std::uint32_t thunk = thunk_address(slot);
      std::memcpy(table + 4 * slot, &thunk, 4);
    }
    library->gate_ = std::make_unique<EmulatedCallGate>(library->engine_, *library->memory_, path, base);
  } catch (const ModuleError&) {
    throw;
  } catch (const std::exception& e) {  // memory the emulator could not map or the host could not allocate
    throw ModuleError(path, "file", std::string("cannot be run: ") + e.what());
  }
  library->base_ = base;
  library->linkage_ = base + exports.linkage;
  library->import_table_ = base + exports.import_table;

  if (pe->entry_point() != 0) {
    // Set before the call, yet a routine that faults is not called again: the destructor also asks
    // the gate whether it has faulted.
    library->entry_ = base + pe->entry_point();
    if (library->gate_->entry(library->entry_, 1) == 0) {
      library->entry_ = 0;  // a module that did not attach is not detached
      throw ModuleError(path, "entry routine", "refused to attach the module (it returned 0)");
    }
  }
  return library;
}

EmulatedLibrary::~EmulatedLibrary() {
  // The gate is null when open failed before making it, and entry_ is 0 when the module has no
  // entry routine or did not attach.
  if (gate_ != nullptr && entry_ != 0 && !gate_->faulted()) {
    try {
      gate_->entry(entry_, 0);
    } catch (const ModuleError&) {
      // detaching cannot fail the host
    }
  }
  // The gate refers to the memory, and both were given the engine, so the engine closes last. Left
  // to the members' own destruction, they would go only after uc_close.
  gate_.reset();
  memory_.reset();
  if (engine_ != nullptr) uc_close(engine_);
}

// A fixed address, unlike the records': the table is the host's page and stays put when the image
// is relocated.
ModuleAddress EmulatedLibrary::services_table() const { return kServicesTable; }
