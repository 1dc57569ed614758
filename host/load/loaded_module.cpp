/*
 * Opens a module file as a ModuleForm and builds a LoadedModule around it, whose constructor
 * decodes and checks the records. An exception on the way leaves no half-checked module behind.
 */
#include "host/load/loaded_module.h"

#include "host/load/open_form.h"
#include "host/load/record_check.h"

std::unique_ptr<LoadedModule> LoadedModule::load(const std::string& path) {
  std::map<std::int32_t, Bitmap> bitmaps;
  std::unique_ptr<ModuleForm> form = open_module_form(path, bitmaps);
  return std::unique_ptr<LoadedModule>(new LoadedModule(path, std::move(bitmaps), std::move(form)));
}

LoadedModule::LoadedModule(std::string path, std::map<std::int32_t, Bitmap> bitmaps, std::unique_ptr<ModuleForm> form)
    : path_(std::move(path)), bitmaps_(std::make_shared<const Bitmaps>(std::move(bitmaps))), form_(std::move(form)) {
  // The order matters: the bitmap check and the services entry both work from the decoded records.
  records_ = check_module_records(form_->memory(), form_->linkage(), form_->import_table(), path_);
  check_module_bitmaps(records_, *bitmaps_);
  services_entry_ = services_entry_address(records_);
}

// Null when the module has no bitmap of that id.
const Bitmap* LoadedModule::bitmap(std::int32_t id) const {
  const auto it = bitmaps_->find(id);
  return it == bitmaps_->end() ? nullptr : &it->second;
}
