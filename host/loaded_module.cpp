/*
 * Opens a gauge library and hands it out only after a chain of checks that ends in a ModuleError
 * at the first problem. load works from the file first, confirming two exported records and
 * decoding the bitmaps, and only then calls dlopen. check_records next follows the pointers out of
 * Linkage and ImportTable and fills services_entry_, descriptor_, gauge_name_ and tree_;
 * check_bitmaps compares that tree with the decoded bitmaps, so it must come last. The object owns
 * the library handle, and its record pointers lead into the mapped library, so they are good only
 * while it stays open.
 */
#include "host/loaded_module.h"

#include <dlfcn.h>

#include "host/bitmap_pack.h"
#include "host/elf_file.h"
#include "host/module_error.h"

namespace {

// The size test is one-sided: a symbol larger than the record passes, but a shorter one would let
// later reads run past its end.
void require_data_symbol(const ElfFile& elf, const std::string& path, const char* name, std::size_t size) {
  const auto symbol = elf.dynamic_symbol(name);
  if (!symbol) throw ModuleError(path, name, "is not exported: the file is not a gauge module");
  if (!symbol->is_data) throw ModuleError(path, name, "is exported as code, not as a data record");
  if (symbol->size < size)
    throw ModuleError(path, name, "is " + std::to_string(symbol->size) + " bytes, shorter than the record (" +
                                      std::to_string(size) + ")");
}

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::load(const std::string& path) {
  // Everything that can be checked from the file is checked before any of its code may run.
  const ElfFile elf = ElfFile::read(path);
  require_data_symbol(elf, path, "Linkage", sizeof(struct Linkage));
  require_data_symbol(elf, path, "ImportTable", sizeof(struct ImportTable));
  const auto section = elf.section(kBitmapSectionName);
  if (!section) throw ModuleError(path, "bitmap resources", "the module carries no bitmap section");

  // The half-built object is already owned here, so a throw from any later step destroys it and
  // closes the library if it was opened.
  std::unique_ptr<LoadedModule> module(new LoadedModule());
  module->path_ = path;
  try {
    for (auto& [id, bytes] : read_bitmap_pack(*section)) {
      try {
        module->bitmaps_.emplace(id, decode_bmp_file(bytes));
      } catch (const std::exception& e) {
        throw ModuleError(path, "bitmap " + std::to_string(id), e.what());
      }
    }
  } catch (const ModuleError&) {
    // An error that already names its bitmap passes through unchanged; the handler below gives the
    // general label to failures of the pack itself.
    throw;
  } catch (const std::exception& e) {
    throw ModuleError(path, "bitmap resources", e.what());
  }

  // dlopen searches the library path for a name without a slash, so a bare gauge.so becomes
  // ./gauge.so and means the file just checked. RTLD_NOW makes an unresolved symbol fail here and
  // not during a later call, and RTLD_LOCAL keeps one module's exports from serving another's
  // lookups.
  module->handle_ = dlopen(path.find('/') == std::string::npos ? ("./" + path).c_str() : path.c_str(),
                           RTLD_NOW | RTLD_LOCAL);
  if (module->handle_ == nullptr) throw ModuleError(path, "file", std::string("cannot be loaded: ") + dlerror());
  module->image_ = ModuleImage::of_library(module->handle_);
  module->linkage_ = static_cast<struct Linkage*>(dlsym(module->handle_, "Linkage"));
  module->imports_ = static_cast<struct ImportTable*>(dlsym(module->handle_, "ImportTable"));
  module->check_records();
  module->check_bitmaps();
  return module;
}

LoadedModule::~LoadedModule() {
  if (handle_ != nullptr) dlclose(handle_);
}

const Bitmap* LoadedModule::bitmap(std::int32_t id) const {
  const auto it = bitmaps_.find(id);
  return it == bitmaps_.end() ? nullptr : &it->second;
}

// Pointers are tested against the image before they are read through, so the steps must keep their
// order. fail throws, which is why no branch returns after it.
void LoadedModule::check_records() {
  auto fail = [&](const std::string& record, const std::string& problem) { throw ModuleError(path_, record, problem); };
  if (!image_.holds(linkage_, sizeof(struct Linkage))) fail("Linkage", "lies outside the module's image");
  if (!image_.holds_writable(imports_, sizeof(struct ImportTable))) fail("ImportTable", "is not writable module data");

  for (std::size_t i = 0;; ++i) {
    // The bound is tested before the entry is touched, so the zero id must stand at index 15 at
    // the latest.
    if (i == kMaxImports) fail("ImportTable", "has no terminator within " + std::to_string(kMaxImports) + " entries");
    ImportEntry* entry = &imports_->panel + i;
    if (!image_.holds_writable(entry, sizeof(ImportEntry))) fail("ImportTable", "runs outside the module's data");
    if (entry->id == 0) break;
    // If the services id occurs twice, the first entry is kept.
    if (entry->id == kServicesImportId && services_entry_ == nullptr) services_entry_ = entry;
  }
  if (services_entry_ == nullptr) fail("ImportTable", "requests no panel services (no entry 0x0F)");

  if (linkage_->module_kind != kModuleKind)
    fail("Linkage", "has module kind " + std::to_string(linkage_->module_kind) + ", not " + std::to_string(kModuleKind));
  if (!image_.holds_function(linkage_->load)) fail("Linkage", "load routine points outside the module's code");
  if (!image_.holds_function(linkage_->unload)) fail("Linkage", "unload routine points outside the module's code");

  std::size_t gauges = 0;
  for (;; ++gauges) {
    if (gauges == kMaxGauges) fail("Linkage", "gauge list has no end within " + std::to_string(kMaxGauges) + " entries");
    GaugeDescriptor* const* slot = linkage_->gauges + gauges;
    if (!image_.holds(slot, sizeof(GaugeDescriptor*))) fail("Linkage", "gauge list runs outside the module");
    if (*slot == nullptr) break;
  }
  if (gauges == 0) fail("Linkage", "gauge list is empty");
  // The walk goes on past the first gauge so that the message can give the real number: a list of
  // two descriptors and a null stops with gauges at 2 and is refused here.
  if (gauges > 1) fail("Linkage", "gauge list holds " + std::to_string(gauges) + " gauges; a module holds one");

  // Slot 0 is known to be non-null, since a null there would have left gauges at 0.
  descriptor_ = linkage_->gauges[0];
  if (!image_.holds_writable(descriptor_, sizeof(GaugeDescriptor))) fail("GaugeDescriptor", "lies outside the module's data");
  if (descriptor_->version != kDescriptorVersion)
    fail("GaugeDescriptor", "has version " + std::to_string(descriptor_->version) + ", not " +
                                std::to_string(kDescriptorVersion));
  if (!image_.read_string(descriptor_->name, kMaxNameLength, gauge_name_))
    fail("GaugeDescriptor", "name is not a string inside the module");
  const std::string record = "gauge \"" + gauge_name_ + "\"";
  // The routines are cast to one pointer type so that a single loop can test them together with
  // their names. Nothing exempts a null here, unlike the optional callbacks in the element tree.
  const std::pair<const char*, const void*> routines[] = {
      {"gauge_query", reinterpret_cast<const void*>(descriptor_->query)},
      {"gauge_install", reinterpret_cast<const void*>(descriptor_->install)},
      {"gauge_init", reinterpret_cast<const void*>(descriptor_->init)},
      {"gauge_update", reinterpret_cast<const void*>(descriptor_->update)},
      {"gauge_generate", reinterpret_cast<const void*>(descriptor_->generate)},
      {"gauge_draw", reinterpret_cast<const void*>(descriptor_->draw)},
      {"gauge_kill", reinterpret_cast<const void*>(descriptor_->kill)},
  };
  for (const auto& [name, routine] : routines)
    if (!image_.holds_code(routine)) fail(record, std::string(name) + " points outside the module's code");
  // root_cell points to a cell that holds the root's address, so the cell is tested here and the
  // element behind it by validate_element_tree.
  if (!image_.holds(descriptor_->root_cell, sizeof(ElementBase*))) fail(record, "root cell lies outside the module");
  tree_ = validate_element_tree(image_, *descriptor_->root_cell, descriptor_, path_);
}

void LoadedModule::check_bitmaps() {
  for (std::size_t i = 0; i < tree_.elements.size(); ++i) {
    const ElementBase* element = tree_.elements[i];
    std::vector<std::int32_t> needed;
    // A string element may carry -1 for no bitmap; for the other kinds -1 is looked up like any
    // other id.
    if (element->kind != kStringElement || element->bitmap_id != -1) needed.push_back(element->bitmap_id);
    if (element->kind == kSpriteElement) needed.push_back(element->bitmap_id + 3);  // the window
    if (element->kind == kIconElement) {
      const auto* icon = reinterpret_cast<const IconElement*>(element);
      // Pictures sit three ids apart: bitmap_id 10 with picture_count 3 needs 10, 13 and 16. The
      // tree check has already held the count to kMaxPictures, so the list stays short.
      for (std::uint32_t p = 1; p < icon->picture_count; ++p) needed.push_back(element->bitmap_id + std::int32_t(3 * p));
    }
    for (std::int32_t id : needed)
      if (bitmaps_.find(id) == bitmaps_.end())
        throw ModuleError(path_, describe_element(tree_, int(i)), "needs bitmap " + std::to_string(id) + ", which the module lacks");
  }
}
