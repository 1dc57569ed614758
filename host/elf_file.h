#pragma once
// Reads what the host needs from a native module file before it loads it: that
// it is a shared library for this machine, its dynamic symbols and its sections.
// Nothing in the file is run.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

  std::string path_;
  std::vector<std::uint8_t> bytes_;
  std::vector<Section> sections_;
  std::vector<Symbol> dynamic_symbols_;
};
