/*
 * Gives Windows and ELF modules one interface and decodes a gauge module's records from either.
 * parse chooses the format by the first bytes and sets either pe_ or elf_, on which the queries
 * then branch. Sections or load segments become regions_, which answer what is code or writable
 * and bound the search for code references. pointer_at turns a stored word into an address
 * relative to the image base. decode_module_file ties this together: exports, then records, then
 * the region list, then bitmaps.
 */
#include "host/inspect/module_file.h"

#include <algorithm>
#include <cstring>

#include "host/inspect/bitmap_pack.h"
#include "host/inspect/bounded_file.h"
#include "host/inspect/module_error.h"
#include "host/inspect/record_limits.h"
#include "host/inspect/region_search.h"

std::unique_ptr<ModuleFile> ModuleFile::read(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = read_bounded_file(path, kMaxModuleFileBytes);
  } catch (const FileReadError& e) {
    throw ModuleError(path, "file", e.what());
  }
  return parse(std::move(bytes), path);
}

std::unique_ptr<ModuleFile> ModuleFile::parse(std::vector<std::uint8_t> bytes, const std::string& path) {
  std::unique_ptr<ModuleFile> file(new ModuleFile());
  file->path_ = path;
  if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') {
    file->pe_ = PeFile::parse(std::move(bytes), path);
    // The end is summed in 64 bits, so it cannot wrap: 0xFFFFF000 + 0x2000 gives 0x100001000, not
    // 0x1000.
    for (const PeSection& s : file->pe_->sections())
      file->regions_.push_back({s.address, std::uint64_t(s.address) + s.size, s.writable(), s.executable()});
  } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "\x7f" "ELF", 4) == 0) {
    file->elf_ = ElfFile::parse(std::move(bytes), path);
    for (const ElfSegment& s : file->elf_->load_segments())
      file->regions_.push_back({s.address, s.address + s.size, s.writable, s.executable});
    // A library without this section is accepted and simply has no bitmaps.
    if (const auto section = file->elf_->section(kBitmapSectionName)) {
      try {
        file->native_bitmaps_ = read_bitmap_pack(*section);
      } catch (const std::exception& e) {
        throw ModuleError(path, "bitmap resources", e.what());
      }
    }
  } else {
    throw ModuleError(path, "file", "is not a module file (neither a Windows module nor a shared library)");
  }
  return file;
}

std::string ModuleFile::format() const { return pe_ ? (pe_->plus() ? "PE32+" : "PE32") : "ELF64"; }

std::string ModuleFile::machine() const { return pe_ && !pe_->plus() ? "x86" : "x86-64"; }

// Sets how many bytes pointer_at reads. ELF modules are 8 throughout, since ElfFile::parse accepts
// only the 64-bit class.
std::size_t ModuleFile::pointer_size() const { return pe_ && !pe_->plus() ? 4 : 8; }

std::vector<ModuleExport> ModuleFile::exports() const {
  std::vector<ModuleExport> out;
  if (pe_) {
    for (const PeExport& e : pe_->exports()) out.push_back({e.name, e.address, e.is_data});
    return out;
  }
  for (const std::string& name : elf_->dynamic_symbol_names()) {
    if (name.empty()) continue;
    // The name comes from the same table, so the lookup finds a symbol; where names repeat, each
    // entry gets the first one's address.
    const auto symbol = elf_->dynamic_symbol(name);
    out.push_back({name, symbol->value, symbol->is_data});
  }
  return out;
}

std::vector<PeImport> ModuleFile::imports() const {
  if (pe_) return pe_->imports();
  std::vector<PeImport> out;
  // ELF does not record which library supplies a symbol, so the libraries are listed without
  // symbols and the undefined symbols go into one entry without a library.
  for (const std::string& library : elf_->needed_libraries()) out.push_back({library, {}});
  if (!elf_->undefined_symbols().empty()) out.push_back({"", elf_->undefined_symbols()});
  return out;
}

std::vector<ModuleResource> ModuleFile::resources() const {
  std::vector<ModuleResource> out;
  if (pe_) {
    for (const PeResource& r : pe_->resources()) {
      std::string type = !r.type_name.empty() ? r.type_name
                         : r.type == kResourceBitmap  ? "bitmap"
                         : r.type == kResourceVersion ? "version"
                                                      : std::to_string(r.type);
      out.push_back({std::move(type), r.name.empty() ? std::to_string(r.id) : r.name, r.language, r.size});
    }
    return out;
  }
  for (const auto& [id, bytes] : bitmap_bytes()) out.push_back({"bitmap", std::to_string(id), 0, std::uint32_t(bytes.size())});
  return out;
}

const std::optional<VersionResource>& ModuleFile::version() const {
  // Static, because the function returns a reference that must stay valid after the call.
  static const std::optional<VersionResource> none;
  return pe_ ? pe_->version() : none;
}

std::map<std::int32_t, std::span<const std::uint8_t>> ModuleFile::bitmap_bytes() const {
  if (pe_) return pe_->bitmaps();
  std::map<std::int32_t, std::span<const std::uint8_t>> out;
  // The spans point into native_bitmaps_ and are valid only as long as this object holds it.
  for (const auto& [id, bytes] : native_bitmaps_) out.emplace(id, std::span<const std::uint8_t>(bytes));
  return out;
}

const ModuleFile::Region* ModuleFile::region_of(std::uint64_t address, std::size_t size) const {
  // The whole range has to lie in one region; a range running from one region into the next finds
  // none.
  for (const Region& r : regions_)
    if (address >= r.begin && address < r.end && size <= r.end - address) return &r;
  return nullptr;
}

bool ModuleFile::read_elsewhere(std::uint64_t address, void* out, std::size_t size) const {
  if (pe_) return pe_->read_image(address, out, size);
  for (const ElfSegment& s : elf_->load_segments()) {
    if (address < s.address || address - s.address >= s.size || size > s.size - (address - s.address)) continue;
    auto* target = static_cast<std::uint8_t*>(out);
    // Zeroes come first and file bytes over them, so a read across the end of the file part is
    // right. With a file size of 0x100 and a memory size of 0x180, 16 bytes at 0xF8 give 8 from
    // the file and 8 zeroes.
    std::fill(target, target + size, std::uint8_t(0));
    const std::uint64_t within = address - s.address;
    if (within < s.file_size)
      std::memcpy(target, elf_->bytes().data() + s.file_offset + within, std::min<std::uint64_t>(size, s.file_size - within));
    return true;
  }
  return false;
}

bool ModuleFile::is_code(std::uint64_t address) const {
  const Region* r = region_of(address, 1);
  return r != nullptr && r->executable;
}

bool ModuleFile::is_writable(std::uint64_t address, std::size_t size) const {
  const Region* r = region_of(address, size);
  return r != nullptr && r->writable;
}

PointerWord ModuleFile::pointer_at(std::uint64_t address) const {
  PointerWord word;
  // Starting from zero lets a 4-byte read widen correctly. An empty problem with target 0 means a
  // null pointer.
  std::uint64_t value = 0;
  if (!read(address, &value, pointer_size())) {
    word.problem = "lies outside the module's image";
    return word;
  }
  if (pe_) {
    // The file holds the address at the preferred base; the loader moves every relocated word with the image.
    if (value == 0) return word;
    // Without any relocations the check is skipped and the word is taken relative to the preferred
    // base: with base 0x10000000, 0x10002040 becomes 0x2040.
    if (!pe_->relocations().empty() && !pe_->relocated(std::uint32_t(address)))
      word.problem = "holds an address the loader does not relocate";
    else if (value < pe_->image_base())
      word.problem = "points below the module's image";
    else
      word.target = value - pe_->image_base();
    return word;
  }
  // A shared library's pointers are filled in by the dynamic loader from its relocations.
  const auto& relocated = elf_->relocated_pointers();
  // A relocation decides the target whatever the file holds in that word. A nonzero word without
  // one would keep its value wherever the library is loaded, so it is no usable pointer.
  if (const auto it = relocated.find(address); it != relocated.end()) {
    if (it->second)
      word.target = *it->second;
    else
      word.problem = "points to a symbol outside the module";
  } else if (value != 0) {
    word.problem = "holds an address the loader does not relocate";
  }
  return word;
}

std::vector<std::uint64_t> ModuleFile::code_references() const {
  std::vector<std::uint64_t> out;
  if (pointer_size() == 8) {
    out = rip_relative_targets();
  } else if (!pe_->relocations().empty()) {
    for (std::uint32_t site : pe_->relocations()) {
      // Relocated words in data are passed over, because only references made by code are wanted.
      if (!is_code(site)) continue;
      const PointerWord word = pointer_at(site);
      if (word.problem.empty()) out.push_back(word.target);
    }
  } else {
    // Without relocations, every 32-bit word in the code that holds an image address may be one.
    for (const Region& r : code_regions()) {
      std::vector<std::uint8_t> code(r.end - r.begin);
      if (!read(r.begin, code.data(), code.size())) continue;
      // An address operand can begin at any byte of x86 code, so the step is 1. Chance matches are
      // therefore possible.
      for (std::size_t at = 0; at + 4 <= code.size(); ++at) {
        std::uint32_t value = 0;
        std::memcpy(&value, code.data() + at, 4);
        if (value >= pe_->image_base() && value - pe_->image_base() < pe_->image_size()) out.push_back(value - pe_->image_base());
      }
    }
  }
  // unique removes only equal neighbours, so the list must be sorted first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// 64-bit code reaches data by RIP-relative operands: "lea reg, [rip+d]" takes an
// address, "mov reg, [rip+d]" loads a pointer from a cell (a GOT entry or a
// reference cell). Both have the form REX.W, opcode, ModRM with mod 00 and rm 101,
// then the 32-bit displacement, counted from the end of the instruction.
std::vector<std::uint64_t> ModuleFile::rip_relative_targets() const {
  std::vector<std::uint64_t> out;
  for (const Region& r : code_regions()) {
    std::vector<std::uint8_t> code(r.end - r.begin);
    if (!read(r.begin, code.data(), code.size())) continue;
    // Seven bytes make up the form: prefix, opcode, ModRM and four of displacement. Instruction
    // boundaries are not known, so each byte is tried as a start.
    for (std::size_t i = 0; i + 7 <= code.size(); ++i) {
      const std::uint8_t rex = code[i], opcode = code[i + 1], modrm = code[i + 2];
      // The masks ignore the register bits: ModRM 0x0D & 0xC7 is 0x05 and matches, while 0x45
      // keeps its mod bits and does not.
      if ((rex & 0xF8) != 0x48 || (opcode != 0x8D && opcode != 0x8B) || (modrm & 0xC7) != 0x05) continue;
      std::int32_t displacement = 0;
      std::memcpy(&displacement, code.data() + i + 3, 4);
      // The displacement is sign-extended before the addition, so targets may lie before the
      // instruction: region 0x1000, i 0x10 and displacement -0x20 give 0xFF7.
      const std::uint64_t target = r.begin + i + 7 + std::uint64_t(std::int64_t(displacement));
      if (opcode == 0x8D) {
        out.push_back(target);
      } else if (const PointerWord cell = pointer_at(target); cell.problem.empty() && cell.target != 0) {
        out.push_back(cell.target);
      }
    }
  }
  return out;
}

// Sections or segments may overlap, each as large as the image: the code scanned
// for references is bounded as a whole, by the image's bound. An empty one holds
// no code to scan.
std::vector<ModuleFile::Region> ModuleFile::code_regions() const {
  std::vector<Region> out;
  std::uint64_t total = 0;
  for (const Region& r : regions_) {
    // A region that would pass the bound is skipped, not an error, and a smaller one after it can
    // still fit. With a bound of 100 and 70 used, 40 is skipped and 30 is taken.
    if (!r.executable || r.end <= r.begin || r.end - r.begin > kMaxImageBytes - total) continue;
    total += r.end - r.begin;
    out.push_back(r);
  }
  return out;
}

StaticModule decode_module_file(const ModuleFile& file) {
  std::uint64_t linkage = 0, import_table = 0;
  const auto exports = file.exports();
  for (const auto& wanted : {std::pair<const char*, std::uint64_t*>{"Linkage", &linkage}, {"ImportTable", &import_table}}) {
    const char* name = wanted.first;
    std::uint64_t* target = wanted.second;
    const auto it = std::find_if(exports.begin(), exports.end(), [&](const ModuleExport& e) { return e.name == name; });
    if (it == exports.end()) throw ModuleError(file.path(), name, "is not exported: the file is not a gauge module");
    if (!it->is_data) throw ModuleError(file.path(), name, "is exported as code, not as a data record");
    *target = it->address;
  }
  StaticModule out = decode_records(file, linkage, import_table, file.path());

  // The search works from the records already decoded into out. Finding no list is not an error:
  // the explanation is kept and the regions are left as they were.
  const RegionSearch search = find_region_list(file, out);
  out.regions_source = search.explanation;
  if (search.address) {
    out.regions = decode_region_list(file, *search.address, file.path());
    out.regions_address = *search.address;
  }

  for (const auto& [id, bytes] : file.bitmap_bytes()) {
    try {
      // The two decoders differ in whether the bytes begin with a BMP file header. One bitmap that
      // fails to decode fails the whole module.
      out.bitmaps.emplace(id, file.bitmaps_have_file_header() ? decode_bmp_file(bytes) : decode_dib(bytes));
    } catch (const std::exception& e) {
      throw ModuleError(file.path(), "bitmap " + std::to_string(id), e.what());
    }
  }
  return out;
}
