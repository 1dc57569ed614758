#pragma once
// A module file read without loading it: a Windows module (PE32 or PE32+) or a
// native shared library (ELF64). It lays the image out as a loader would, from
// the file alone, so that the record decoder can follow the module's pointers;
// and it tells what the file exports, imports and carries as resources.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/inspect/elf_file.h"
#include "host/inspect/module_memory.h"
#include "host/inspect/pe_file.h"
#include "host/inspect/static_module.h"

struct ModuleExport {
  std::string name;
  std::uint64_t address = 0;
  bool is_data = false;
};

struct ModuleResource {
  std::string type;  // "bitmap", "version" or the type's number
  std::string id;    // the resource's number, or its name
  std::uint32_t language = 0;
  std::uint32_t size = 0;
};

class ModuleFile : public ModuleMemory {
 public:
  // Throws ModuleError naming the file when it cannot be read or is not a module file.
  static std::unique_ptr<ModuleFile> read(const std::string& path);
  static std::unique_ptr<ModuleFile> parse(std::vector<std::uint8_t> bytes, const std::string& path);

  const std::string& path() const { return path_; }
  std::string format() const;   // "PE32", "PE32+" or "ELF64"
  std::string machine() const;  // "x86" or "x86-64"
  std::vector<ModuleExport> exports() const;
  std::vector<PeImport> imports() const;  // a native module's needed libraries carry no function list
  std::vector<ModuleResource> resources() const;
  const std::optional<VersionResource>& version() const;
  // Bitmap id to its bytes, and whether they are a whole BMP file (native) or a
  // device-independent bitmap without the file header (Windows resource).
  std::map<std::int32_t, std::span<const std::uint8_t>> bitmap_bytes() const;
  bool bitmaps_have_file_header() const { return !pe_; }
  // The Windows module's own structures; null for a native module.
  const PeFile* pe() const { return pe_ ? &*pe_ : nullptr; }
  // Addresses that the module's code refers to: absolute addresses the loader
  // relocates (32-bit), and the targets of RIP-relative address loads (64-bit).
  std::vector<std::uint64_t> code_references() const;

  using ModuleMemory::read;  // beside read(path), which reads a file
  std::size_t pointer_size() const override;
  bool is_code(std::uint64_t address) const override;
  bool is_writable(std::uint64_t address, std::size_t size) const override;
  PointerWord pointer_at(std::uint64_t address) const override;

 protected:
  // The image is laid out from the file on every read: it has no spans of its own.
  bool read_elsewhere(std::uint64_t address, void* out, std::size_t size) const override;

 private:
  struct Region {
    std::uint64_t begin;
    std::uint64_t end;
    bool writable;
    bool executable;
  };
  ModuleFile() = default;
  const Region* region_of(std::uint64_t address, std::size_t size) const;
  std::vector<std::uint64_t> rip_relative_targets() const;
  std::vector<Region> code_regions() const;

  std::string path_;
  std::optional<PeFile> pe_;
  std::optional<ElfFile> elf_;
  std::vector<Region> regions_;
  std::map<std::int32_t, std::vector<std::uint8_t>> native_bitmaps_;  // from the bitmap section
};

// Everything a module file holds: its records, its region list if the code
// reveals it, and its bitmaps.
StaticModule decode_module_file(const ModuleFile& file);
