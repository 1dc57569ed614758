// What every platform checks once a module is loaded: its records and bitmaps.
#include "host/loaded_module.h"

#include "host/module_error.h"

const Bitmap* LoadedModule::bitmap(std::int32_t id) const {
  const auto it = bitmaps_.find(id);
  return it == bitmaps_.end() ? nullptr : &it->second;
}

void LoadedModule::check_records() {
  auto fail = [&](const std::string& record, const std::string& problem) { throw ModuleError(path_, record, problem); };
  if (!image_.holds(linkage_, sizeof(struct Linkage))) fail("Linkage", "lies outside the module's image");
  if (!image_.holds_writable(imports_, sizeof(struct ImportTable))) fail("ImportTable", "is not writable module data");

  for (std::size_t i = 0;; ++i) {
    if (i == kMaxImports) fail("ImportTable", "has no terminator within " + std::to_string(kMaxImports) + " entries");
    ImportEntry* entry = &imports_->panel + i;
    if (!image_.holds_writable(entry, sizeof(ImportEntry))) fail("ImportTable", "runs outside the module's data");
    if (entry->id == 0) break;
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
  if (gauges > 1) fail("Linkage", "gauge list holds " + std::to_string(gauges) + " gauges; a module holds one");

  descriptor_ = linkage_->gauges[0];
  if (!image_.holds_writable(descriptor_, sizeof(GaugeDescriptor))) fail("GaugeDescriptor", "lies outside the module's data");
  if (descriptor_->version != kDescriptorVersion)
    fail("GaugeDescriptor", "has version " + std::to_string(descriptor_->version) + ", not " +
                                std::to_string(kDescriptorVersion));
  if (!image_.read_string(descriptor_->name, kMaxNameLength, gauge_name_))
    fail("GaugeDescriptor", "name is not a string inside the module");
  const std::string record = "gauge \"" + gauge_name_ + "\"";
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
  if (!image_.holds(descriptor_->root_cell, sizeof(ElementBase*))) fail(record, "root cell lies outside the module");
  tree_ = validate_element_tree(image_, *descriptor_->root_cell, descriptor_, path_);
}

void LoadedModule::check_bitmaps() {
  for (std::size_t i = 0; i < tree_.elements.size(); ++i) {
    const ElementBase* element = tree_.elements[i];
    std::vector<std::int32_t> needed;
    if (element->kind != kStringElement || element->bitmap_id != -1) needed.push_back(element->bitmap_id);
    if (element->kind == kSpriteElement) needed.push_back(element->bitmap_id + 3);  // the window
    if (element->kind == kIconElement) {
      const auto* icon = reinterpret_cast<const IconElement*>(element);
      for (std::uint32_t p = 1; p < icon->picture_count; ++p) needed.push_back(element->bitmap_id + std::int32_t(3 * p));
    }
    for (std::int32_t id : needed)
      if (bitmaps_.find(id) == bitmaps_.end())
        throw ModuleError(path_, describe_element(tree_, int(i)), "needs bitmap " + std::to_string(id) + ", which the module lacks");
  }
}
