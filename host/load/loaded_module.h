#pragma once
// A gauge module held by the host, its file checked before any of its code ran
// and its records checked by the one checker before the host follows them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/inspect/bitmap.h"
#include "host/inspect/static_module.h"
#include "host/load/module_form.h"

class LoadedModule {
 public:
  // Loads and checks a module file. Throws ModuleError naming the file and the
  // record at fault; a file that is not a module is refused before it is loaded.
  static std::unique_ptr<LoadedModule> load(const std::string& path);
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  const std::string& path() const { return path_; }
  const ModuleMemory& memory() const { return form_->memory(); }
  CallGate& calls() const { return form_->calls(); }
  // How long one call into its code may run, in seconds (0: no limit; see CallGate).
  void set_call_limit(double seconds) const { form_->calls().set_call_limit(seconds); }
  // The records as the checker decoded them at load: the element tree in walking
  // order, the descriptor, the exported records' addresses.
  const StaticModule& records() const { return records_; }
  const std::string& gauge_name() const { return records_.gauge_name; }
  using Bitmaps = std::map<std::int32_t, Bitmap>;
  const Bitmaps& bitmaps() const { return *bitmaps_; }
  // Shared with whoever draws the gauge from a copy of its state, after the module is gone.
  const std::shared_ptr<const Bitmaps>& shared_bitmaps() const { return bitmaps_; }
  const Bitmap* bitmap(std::int32_t id) const;
  // The import entry the host stores its services table in, and that table's address.
  ModuleAddress services_entry() const { return services_entry_; }
  ModuleAddress services_table() const { return form_->services_table(); }
  // `what` names the buffer for the messages of a module that misuses it ("its
  // text buffer"); its last `guard` bytes are the host's (see ModuleForm::lend).
  ModuleAddress lend(std::size_t size, std::size_t guard, const char* what) const {
    return form_->lend(size, guard, what);
  }
  void release(ModuleAddress address) const { form_->release(address); }

 private:
  LoadedModule(std::string path, std::map<std::int32_t, Bitmap> bitmaps, std::unique_ptr<ModuleForm> form);

  std::string path_;
  std::shared_ptr<const Bitmaps> bitmaps_;
  std::unique_ptr<ModuleForm> form_;
  StaticModule records_;
  ModuleAddress services_entry_ = 0;
};
