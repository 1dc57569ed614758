#pragma once
// Reads what the host needs from a native module file before it loads it: that
// it is a shared library for this machine, its dynamic symbols and its sections.
// Nothing in the file is run. Its load segments and relocations let a reader
// follow the module's pointers from the file alone.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct ElfSegment {
  std::uint64_t address = 0;  // in the image, whose base is 0
  std::uint64_t size = 0;     // in memory; past file_size it is zero-filled
  std::uint64_t file_offset = 0;
  std::uint64_t file_size = 0;
  bool writable = false;
  bool executable = false;
};

struct ElfSymbol {
  std::uint64_t value = 0;
  std::uint64_t size = 0;
  bool is_data = false;  // an object, not a function
};

class ElfFile {
 public:
  // Throws ModuleError naming the file when it is not a readable shared library
  // for this machine.
  static ElfFile read(const std::string& path);
  static ElfFile parse(std::vector<std::uint8_t> bytes, const std::string& path);

  std::optional<ElfSymbol> dynamic_symbol(const std::string& name) const;
  std::optional<std::span<const std::uint8_t>> section(const std::string& name) const;
  std::vector<std::string> dynamic_symbol_names() const;
  const std::vector<ElfSegment>& load_segments() const { return segments_; }
  // Pointer words the dynamic loader fills, by image address, with the image
  // address each receives (nullopt: a symbol from outside the module).
  const std::map<std::uint64_t, std::optional<std::uint64_t>>& relocated_pointers() const { return relocated_; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  // What the module needs from outside: the libraries it names, and the symbols it leaves undefined.
  const std::vector<std::string>& needed_libraries() const { return needed_; }
  const std::vector<std::string>& undefined_symbols() const { return undefined_; }

 private:
  struct Section {
    std::string name;
    std::uint32_t type;
    std::uint64_t offset;
    std::uint64_t size;
    std::uint32_t link;
  };
  struct Symbol {
    std::string name;
    ElfSymbol symbol;
  };

  void read_relocations(const std::vector<std::uint8_t>& bytes);

  std::string path_;
  std::vector<std::uint8_t> bytes_;
  std::vector<Section> sections_;
  std::vector<Symbol> dynamic_symbols_;
  std::vector<ElfSegment> segments_;
  std::vector<std::string> needed_;
  std::vector<std::string> undefined_;
  std::map<std::uint64_t, std::optional<std::uint64_t>> relocated_;
};
