#pragma once
// Reads a Windows module (PE32 or PE32+) from its bytes without loading it:
// headers, sections, exports, imports, resources, the version resource and the
// base relocations. Every offset and length is checked against the file; a
// malformed file gives a ModuleError naming the file and the structure at fault.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr std::uint16_t kPeMachineI386 = 0x14C;
inline constexpr std::uint16_t kPeMachineAmd64 = 0x8664;
inline constexpr std::uint32_t kResourceBitmap = 2;
inline constexpr std::uint32_t kResourceVersion = 16;

struct PeSection {
  std::string name;
  std::uint32_t address = 0;       // relative to the image base
  std::uint32_t size = 0;          // in the image
  std::uint32_t file_offset = 0;
  std::uint32_t file_size = 0;     // the rest of the image size is zero-filled
  std::uint32_t characteristics = 0;
  bool executable() const { return (characteristics & 0x20000020u) != 0; }  // code, or executable memory
  bool writable() const { return (characteristics & 0x80000000u) != 0; }
};

struct PeExport {
  std::string name;
  std::uint32_t address = 0;
  bool is_data = false;  // lies in a section that is not executable
};

struct PeImport {
  std::string library;
  std::vector<std::string> functions;  // "#n" for an import by ordinal
  std::vector<std::uint32_t> slots;    // where the loader writes each function's address (the import address table)
};

struct PeResource {
  std::uint32_t type = 0;
  std::string type_name;  // for a type named by text rather than number
  std::uint32_t id = 0;
  std::string name;       // for a resource named by text rather than number
  std::uint32_t language = 0;
  std::uint32_t address = 0;
  std::uint32_t size = 0;
};

struct VersionResource {
  std::uint16_t file_version[4] = {};
  std::uint16_t product_version[4] = {};
  std::vector<std::pair<std::string, std::string>> strings;  // StringFileInfo, in file order
};

// "1.0.0" for 1.0.0.0, "1.0.0.1" for 1.0.0.1.
std::string version_text(const std::uint16_t (&parts)[4]);

class PeFile {
 public:
  static PeFile read(const std::string& path);
  static PeFile parse(std::vector<std::uint8_t> bytes, const std::string& path);

  const std::string& path() const { return path_; }
  std::uint16_t machine() const { return machine_; }
  bool plus() const { return plus_; }  // PE32+: 64-bit pointers
  std::uint64_t image_base() const { return image_base_; }
  std::uint32_t image_size() const { return image_size_; }
  std::uint32_t entry_point() const { return entry_point_; }  // 0: none
  const std::vector<PeSection>& sections() const { return sections_; }
  const std::vector<PeExport>& exports() const { return exports_; }
  const std::vector<PeImport>& imports() const { return imports_; }
  const std::vector<PeResource>& resources() const { return resources_; }
  const std::optional<VersionResource>& version() const { return version_; }
  // Addresses of the pointer words the loader adjusts when it moves the image.
  const std::vector<std::uint32_t>& relocations() const { return relocations_; }
  bool relocated(std::uint32_t address) const;

  const PeSection* section_at(std::uint32_t address) const;
  // Copies size bytes of the image at address; false unless all lie in one section.
  bool read_image(std::uint64_t address, void* out, std::size_t size) const;
  // The bytes of a resource or structure as the file holds them; empty when not wholly there.
  std::span<const std::uint8_t> file_bytes_at(std::uint32_t address, std::uint32_t size) const;
  // The numbered bitmap resources, id to device-independent bitmap bytes.
  std::map<std::int32_t, std::span<const std::uint8_t>> bitmaps() const;

 private:
  [[noreturn]] void fail(const std::string& record, const std::string& problem) const;
  bool read_string(std::uint32_t address, std::string& out) const;
  void read_headers();
  void read_exports(std::uint32_t address, std::uint32_t size);
  void read_imports(std::uint32_t address);
  void read_resources(std::uint32_t address, std::uint32_t size);
  void read_relocations(std::uint32_t address, std::uint32_t size);
  void read_version();

  std::string path_;
  std::vector<std::uint8_t> bytes_;
  std::uint16_t machine_ = 0;
  bool plus_ = false;
  std::uint64_t image_base_ = 0;
  std::uint32_t image_size_ = 0;
  std::uint32_t entry_point_ = 0;
  std::vector<PeSection> sections_;
  std::vector<PeExport> exports_;
  std::vector<PeImport> imports_;
  std::vector<PeResource> resources_;
  std::optional<VersionResource> version_;
  std::vector<std::uint32_t> relocations_;  // sorted
};
