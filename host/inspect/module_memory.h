#pragma once
// A module's memory as the host sees it, whatever holds it: the image laid out
// from a module file, a module loaded into this process, or one run under
// emulation. Addresses are the module's own (ModuleAddress); records are read and
// written through this view by the layout tables of frame/, never by casting.
//
// Reads and writes are checked against the memory's spans at every access. A
// form whose memory this process can address gives its spans (span_of), and the
// last span used is kept, so a field read on the runtime's hot path is a bounds
// check and a copy. Not for use from several threads at once.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using ModuleAddress = std::uint64_t;

// An address as messages show it: "0x6a201000".
std::string address_text(ModuleAddress address);

struct PointerWord {
  ModuleAddress target = 0;  // 0 is a null pointer
  std::string problem;       // empty when the word is a sound pointer
};

class ModuleMemory {
 public:
  virtual ~ModuleMemory() = default;
  // 4 for the simulator's 32-bit modules, 8 for native and 64-bit Windows ones.
  virtual std::size_t pointer_size() const = 0;

  // Copies size bytes at address; false unless all of them lie in the memory.
  bool read(ModuleAddress address, void* out, std::size_t size) const {
    if (const std::uint8_t* at = direct(address, size, false)) {
      std::memcpy(out, at, size);
      return true;
    }
    return read_elsewhere(address, out, size);
  }
  // Writes size bytes at address; false unless all of them lie in writable data.
  // A file's image is never written. Const: the view is not what changes.
  bool write(ModuleAddress address, const void* in, std::size_t size) const {
    if (std::uint8_t* at = direct(address, size, true)) {
      std::memcpy(at, in, size);
      return true;
    }
    return write_elsewhere(address, in, size);
  }

  virtual bool is_code(ModuleAddress address) const = 0;
  // True when all size bytes lie in writable data, where the host may fill host-owned fields.
  virtual bool is_writable(ModuleAddress address, std::size_t size) const = 0;
  // The pointer held in the word at address, as the loader leaves it.
  virtual PointerWord pointer_at(ModuleAddress address) const = 0;

 protected:
  // A stretch of the module's memory that this process can address directly.
  struct Span {
    ModuleAddress begin = 0;
    ModuleAddress end = 0;
    std::uint8_t* host = nullptr;  // where begin lies in this process
    bool writable = false;
  };
  // The span holding all size bytes at address, or an empty span.
  virtual Span span_of(ModuleAddress, std::size_t) const { return {}; }
  // Reads and writes outside any span (a file's zero-filled tail, say).
  virtual bool read_elsewhere(ModuleAddress, void*, std::size_t) const { return false; }
  virtual bool write_elsewhere(ModuleAddress, const void*, std::size_t) const { return false; }
  // Spans change (a buffer lent, a buffer released): forget the one kept.
  void forget_span() const { kept_ = {}; }

 private:
  std::uint8_t* direct(ModuleAddress address, std::size_t size, bool for_writing) const {
    if (!inside(kept_, address, size)) {
      const Span span = span_of(address, size);
      if (!inside(span, address, size)) return nullptr;
      kept_ = span;
    }
    if (for_writing && !kept_.writable) return nullptr;
    return kept_.host + (address - kept_.begin);
  }
  static bool inside(const Span& span, ModuleAddress address, std::size_t size) {
    return span.host != nullptr && address >= span.begin && address < span.end && size <= span.end - address;
  }

  mutable Span kept_;
};
