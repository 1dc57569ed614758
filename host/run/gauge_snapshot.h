#pragma once
// A gauge's scene copied at a moment (gauge_scene.h): its elements' states and
// the bytes of each element's record, with the module's bitmaps shared. Drawing
// reads nothing else of a gauge, so a picture drawn from the copy is the one the
// live gauge would have given then, and the module may run on meanwhile, or be
// unloaded.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/run/gauge_scene.h"
#include "host/run/host.h"

class GaugeSnapshot final : public GaugeScene {
 public:
  GaugeSnapshot() = default;
  // Copies what the host's gauge shows now. Under whatever guards the host.
  explicit GaugeSnapshot(const Host& host);

  bool loaded() const override { return loaded_; }
  const std::vector<ElementState>& elements() const override { return elements_; }
  RecordView record(const ElementState& state) const override { return {records_, state.address}; }
  const Bitmap* bitmap(std::int32_t id) const override;
  const std::string& module_path() const override { return path_; }

 private:
  // The element records' bytes at their module addresses; a record the module
  // no longer holds whole is left out, so reading it fails as it would live.
  class RecordCopies final : public ModuleMemory {
   public:
    RecordCopies() = default;
    RecordCopies(const RecordCopies& other) : ModuleMemory(), pointer_size_(other.pointer_size_), copies_(other.copies_) {}
    RecordCopies& operator=(const RecordCopies& other);

    void copy(const ModuleMemory& memory, ModuleAddress address, std::size_t size);
    std::size_t pointer_size() const override { return pointer_size_; }
    bool is_code(ModuleAddress) const override { return false; }
    bool is_writable(ModuleAddress, std::size_t) const override { return false; }
    PointerWord pointer_at(ModuleAddress) const override { return {0, "a copy of the records holds no pointers"}; }

   private:
    Span span_of(ModuleAddress address, std::size_t size) const override;

    std::size_t pointer_size_ = 8;
    std::map<ModuleAddress, std::vector<std::uint8_t>> copies_;
  };

  bool loaded_ = false;
  std::vector<ElementState> elements_;
  RecordCopies records_;
  std::shared_ptr<const LoadedModule::Bitmaps> bitmaps_;
  std::string path_;
};
