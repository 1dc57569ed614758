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

// A relocation the dynamic loader applies, as its tables hold it.
struct ElfRelocation {
  std::uint64_t offset = 0;  // the image address it writes
  std::uint32_t type = 0;
  std::uint32_t symbol = 0;  // index into the dynamic symbol table
  std::int64_t addend = 0;
};

struct ElfSymbol {
  std::uint64_t value = 0;
  std::uint64_t size = 0;
  bool is_data = false;  // an object, not a function
};

class ElfFile {
 public:
  // Throws ModuleError naming the file when it is not a readable shared library
  // for this machine, or when a count or size in it passes a bound of
  // record_limits.h or what the file can hold.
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
  // The image's extent: from address 0 to the end of its last load segment.
  std::uint64_t image_end() const { return image_end_; }
  // The dynamic symbol table by index (entry 0 included): the value of each
  // defined symbol, nullopt for an undefined one.
  const std::vector<std::optional<std::uint64_t>>& symbol_values() const { return symbol_values_; }
  // The relocations the dynamic loader applies, read as it finds them: through
  // the dynamic segment. Throws ModuleError when their tables are not sound.
  std::vector<ElfRelocation> loader_relocations() const;

 private:
  struct Section {
    std::string name;
    std::uint32_t type;
    std::uint64_t offset;
    std::uint64_t size;
    std::uint32_t link;
    std::uint64_t address;
  };
  struct Symbol {
    std::string name;
    ElfSymbol symbol;
  };

  void read_relocations(const std::vector<std::uint8_t>& bytes);
  [[noreturn]] void fail(const std::string& record, const std::string& problem) const;
  // Where size bytes at an image address lie in the file, if a load segment holds them there.
  std::optional<std::uint64_t> file_offset_of(std::uint64_t address, std::uint64_t size) const;

  std::string path_;
  std::vector<std::uint8_t> bytes_;
  std::vector<Section> sections_;
  std::vector<Symbol> dynamic_symbols_;
  std::vector<ElfSegment> segments_;
  std::vector<std::string> needed_;
  std::vector<std::string> undefined_;
  std::map<std::uint64_t, std::optional<std::uint64_t>> relocated_;
  std::vector<std::optional<std::uint64_t>> symbol_values_;
  std::vector<std::pair<std::int64_t, std::uint64_t>> dynamic_;  // the dynamic segment's entries, tag and value
  std::uint64_t image_end_ = 0;
  std::optional<std::uint64_t> symbols_address_;  // the dynamic symbol table's image address
};
