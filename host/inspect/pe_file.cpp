/*
 * Parses a 32-bit or 64-bit x86 Windows DLL from its raw bytes, without loading it, into sections,
 * exports, imports, resources, relocations and a version record. read() takes the bytes from disk,
 * parse() takes ownership of them, and read_headers() drives the rest: it fills the section table
 * first, because the directory readers turn image addresses into file bytes through it. The
 * version step comes last, since it searches the resources found before it. A structure that
 * breaks a rule ends the parse through fail(), which throws, so a caller never receives a
 * half-read object. Addresses here are relative to the image base.
 */
#include "host/inspect/pe_file.h"

#include <algorithm>
#include <cstdio>

#include "host/inspect/bounded_file.h"
#include "host/inspect/file_bytes.h"
#include "host/inspect/module_error.h"
#include "host/inspect/record_limits.h"

namespace {

// Serves the message for a machine that read_headers refuses. A code not listed is shown in hex,
// so 0x200 becomes "0x0200".
std::string machine_name(std::uint16_t machine) {
  switch (machine) {
    case kPeMachineI386: return "32-bit x86";
    case kPeMachineAmd64: return "64-bit x86";
    case 0x1C0: case 0x1C4: return "ARM";
    case 0xAA64: return "ARM64";
    default: {
      char text[16];
      std::snprintf(text, sizeof text, "0x%04X", machine);
      return text;
    }
  }
}

// UTF-16 text as UTF-8, stopping at a NUL.
std::string utf8_of(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t units) {
  // The unit count is an upper limit: text also ends at a NUL or where the bytes run out, so a
  // count too large for the buffer shortens the result and does not fail.
  std::string out;
  for (std::size_t i = 0; i < units; ++i) {
    std::uint16_t c = 0;
    if (!read_le(bytes, offset + 2 * i, c) || c == 0) break;
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      // Two bytes carry 11 bits: 0x00E9 becomes C3 A9.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      // Three bytes carry the full 16 bits: 0x20AC becomes E2 82 AC.
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Rounds up to a multiple of four: 38 gives 40, and 40 stays 40.
std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t(3); }

}  // namespace

std::string version_text(const std::uint16_t (&parts)[4]) {
  std::string text = std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
  if (parts[3] != 0) text += "." + std::to_string(parts[3]);
  return text;
}

// A file that cannot be read is reported as a ModuleError carrying the path, the same type that
// the parser throws for a malformed one.
PeFile PeFile::read(const std::string& path) {
  try {
    return parse(read_bounded_file(path, kMaxModuleFileBytes), path);
  } catch (const FileReadError& e) {
    throw ModuleError(path, "file", e.what());
  }
}

PeFile PeFile::parse(std::vector<std::uint8_t> bytes, const std::string& path) {
  PeFile file;
  file.path_ = path;
  // The object keeps the bytes for its whole life, because the spans that file_bytes_at and
  // bitmaps hand out point into them and hold no copy.
  file.bytes_ = std::move(bytes);
  file.read_headers();
  return file;
}

// Never returns. Callers rely on that: they go on to use a pointer, span or count right after the
// check that would have called this.
void PeFile::fail(const std::string& record, const std::string& problem) const { throw ModuleError(path_, record, problem); }

void PeFile::read_headers() {
  const std::span<const std::uint8_t> b(bytes_);
  std::uint16_t mz = 0;
  if (!read_le(b, 0, mz) || mz != 0x5A4D) fail("file", "is not a Windows module (no MZ header)");
  // The word at 0x3C holds the offset of the PE signature. It comes from the file and may be
  // anything, so the read of the signature is itself bounds-checked.
  std::uint32_t pe_at = 0;
  std::uint32_t signature = 0;
  if (!read_le(b, 0x3C, pe_at) || !read_le(b, pe_at, signature)) fail("PE header", "lies outside the file (truncated?)");
  if (signature != 0x00004550) fail("PE header", "has no PE signature: the file is not a Windows module");
  // Widened to 64 bits before adding, so that an offset near the top of the 32-bit range cannot
  // wrap round to the start of the file.
  const std::uint64_t coff = std::uint64_t(pe_at) + 4;
  std::uint16_t section_count = 0, optional_size = 0, characteristics = 0;
  if (!read_le(b, coff, machine_) || !read_le(b, coff + 2, section_count) || !read_le(b, coff + 16, optional_size) ||
      !read_le(b, coff + 18, characteristics))
    fail("PE header", "is truncated");
  if (machine_ != kPeMachineI386 && machine_ != kPeMachineAmd64)
    fail("PE header", "is built for another machine (" + machine_name(machine_) + ")");
  // 0x2000 is the DLL flag; an ordinary executable is refused here even if the rest of it is well
  // formed.
  if ((characteristics & 0x2000) == 0) fail("PE header", "is not a DLL");

  const std::uint64_t optional = coff + 20;
  std::uint16_t magic = 0;
  if (!read_le(b, optional, magic)) fail("optional header", "is truncated");
  if (magic != 0x10B && magic != 0x20B) fail("optional header", "has unknown magic " + std::to_string(magic));
  plus_ = magic == 0x20B;
  // The magic decides how wide later fields are read, so it must agree with the machine: 0x20B
  // goes with 64-bit x86 and 0x10B with 32-bit x86.
  if ((machine_ == kPeMachineAmd64) != plus_) fail("optional header", "does not match the machine's pointer width");
  std::uint32_t directory_count = 0;
  // The wider format has 8-byte fields before the directories, which start 16 bytes later than in
  // PE32.
  const std::uint64_t directories = optional + (plus_ ? 112 : 96);
  bool ok = read_le(b, optional + 56, image_size_) && read_le(b, optional + (plus_ ? 108 : 92), directory_count) &&
            read_le(b, optional + 16, entry_point_);
  if (plus_) {
    // PE32+ stores an 8-byte base at offset 24. PE32 has another field there and a 4-byte base at
    // offset 28, which is widened below.
    ok = ok && read_le(b, optional + 24, image_base_);
  } else {
    std::uint32_t base32 = 0;
    ok = ok && read_le(b, optional + 28, base32);
    image_base_ = base32;
  }
  // This must come before the directory count is clamped: an optional header shorter than its
  // fixed part would make the unsigned subtraction there wrap to a huge number.
  if (!ok || optional_size < (plus_ ? 112 : 96)) fail("optional header", "is truncated");
  if (image_size_ > kMaxImageBytes)
    fail("optional header", "claims an image of " + std::to_string(image_size_) + " bytes, more than " +
                                std::to_string(kMaxImageBytes >> 20) + " MiB");
  // Trusts neither count alone: only directories that fit in the optional header are used. A PE32
  // header of 224 bytes leaves (224 - 96) / 8 = 16, whatever larger number it claims.
  directory_count = std::min<std::uint32_t>(directory_count, (optional_size - (plus_ ? 112u : 96u)) / 8);

  if (section_count > kMaxSections) fail("section table", "claims " + std::to_string(section_count) + " sections");
  const std::uint64_t table = optional + optional_size;
  // One check covers the whole table of 40-byte entries, which is why the reads in the loop below
  // ignore their results.
  if (!bytes_fit(b, table, std::uint64_t(section_count) * 40)) fail("section table", "lies outside the file (truncated?)");
  for (std::uint16_t i = 0; i < section_count; ++i) {
    const std::uint64_t at = table + std::uint64_t(i) * 40;
    PeSection s;
    // A name that fills all 8 bytes has no NUL after it, so the length is bounded explicitly.
    s.name.assign(reinterpret_cast<const char*>(b.data() + at), strnlen(reinterpret_cast<const char*>(b.data() + at), 8));
    read_le(b, at + 8, s.size);
    read_le(b, at + 12, s.address);
    read_le(b, at + 16, s.file_size);
    read_le(b, at + 20, s.file_offset);
    read_le(b, at + 36, s.characteristics);
    // A section without a memory size takes its size on file. After the clamp on the next line,
    // file_size never exceeds size, and the address lookups depend on that: the bytes between the
    // two are the zero-filled tail. With size 0x1000 and 0x200 bytes on file, offsets 0x200 to
    // 0xFFF read as zero.
    if (s.size == 0) s.size = s.file_size;
    s.file_size = std::min(s.file_size, s.size);
    // A section with no bytes on file may carry any offset, since nothing is read from it.
    if (s.file_size != 0 && !bytes_fit(b, s.file_offset, s.file_size))
      fail("section " + s.name, "lies outside the file (truncated?)");
    // The sum is taken in 64 bits: 0xFFFFF000 + 0x2000 would wrap to 0x1000 in 32 bits and pass.
    if (std::uint64_t(s.address) + s.size > image_size_) fail("section " + s.name, "lies outside the image");
    sections_.push_back(s);
  }

  // Reports a directory as present only when its index is below the clamped count and its address
  // is not zero. Both outputs are cleared first, so nothing is left over from the previous
  // directory.
  auto directory = [&](std::uint32_t index, std::uint32_t& address, std::uint32_t& size) {
    address = size = 0;
    if (index >= directory_count) return false;
    read_le(b, directories + index * 8, address);
    read_le(b, directories + index * 8 + 4, size);
    return address != 0;
  };
  std::uint32_t address = 0, size = 0;
  // An absent directory is normal and leaves its list empty; a present but malformed one fails the
  // whole parse. The slots are 0 exports, 1 imports, 2 resources and 5 base relocations.
  if (directory(0, address, size)) read_exports(address, size);
  if (directory(1, address, size)) read_imports(address);
  if (directory(2, address, size)) read_resources(address, size);
  if (directory(5, address, size)) read_relocations(address, size);
  read_version();
}

// Compares the distance from the section's start with its size, which avoids an end address that
// could overflow. If sections overlap, the first in table order wins.
const PeSection* PeFile::section_at(std::uint32_t address) const {
  for (const PeSection& s : sections_)
    if (address >= s.address && address - s.address < s.size) return &s;
  return nullptr;
}

// Reads as the loader would lay the image out, including the zero-filled tail, but without
// applying relocations. The range must lie within one section: a read that crosses into the next
// fails even if the two touch.
bool PeFile::read_image(std::uint64_t address, void* out, std::size_t size) const {
  if (address > 0xFFFFFFFFu) return false;
  const PeSection* s = section_at(std::uint32_t(address));
  if (s == nullptr || size > s->size - (address - s->address)) return false;
  auto* target = static_cast<std::uint8_t*>(out);
  // Zero everything first, then copy what the file holds. With 0x200 bytes on file, 8 bytes read
  // at offset 0x1FC get 4 from the file and 4 zeros.
  std::fill(target, target + size, std::uint8_t(0));
  const std::uint64_t within = address - s->address;
  if (within < s->file_size) {
    const std::size_t from_file = std::min<std::uint64_t>(size, s->file_size - within);
    std::memcpy(target, bytes_.data() + s->file_offset + within, from_file);
  }
  return true;
}

// Unlike read_image, this gives a view into the file and refuses a range that reaches the
// zero-filled tail. An empty span means either failure or a request for zero bytes, so callers
// that allow a size of zero must test it separately.
std::span<const std::uint8_t> PeFile::file_bytes_at(std::uint32_t address, std::uint32_t size) const {
  const PeSection* s = section_at(address);
  if (s == nullptr) return {};
  const std::uint64_t within = address - s->address;
  if (within > s->file_size || size > s->file_size - within) return {};
  return std::span<const std::uint8_t>(bytes_.data() + s->file_offset + within, size);
}

bool PeFile::read_string(std::uint32_t address, std::string& out) const {
  const PeSection* s = section_at(address);
  if (s == nullptr) return false;
  const std::uint64_t within = address - s->address;
  if (within >= s->file_size) return false;
  // The view ends with the section's file bytes, so the search for the terminating NUL cannot run
  // on into another section.
  return read_c_string(std::span<const std::uint8_t>(bytes_.data() + s->file_offset, s->file_size), within,
                       kMaxFileNameLength, out);
}

// Works only because read_relocations leaves the list sorted.
bool PeFile::relocated(std::uint32_t address) const {
  return std::binary_search(relocations_.begin(), relocations_.end(), address);
}

void PeFile::read_exports(std::uint32_t address, std::uint32_t size) {
  const auto dir = file_bytes_at(address, 40);
  if (dir.empty()) fail("export directory", "lies outside the file");
  std::uint32_t function_count = 0, name_count = 0, functions = 0, names = 0, ordinals = 0;
  read_le(dir, 20, function_count);
  read_le(dir, 24, name_count);
  read_le(dir, 28, functions);
  read_le(dir, 32, names);
  read_le(dir, 36, ordinals);
  // Both counts are limited before they are multiplied by the entry sizes below.
  if (function_count > kMaxExports || name_count > kMaxExports) fail("export directory", "claims too many exports");
  const auto function_table = file_bytes_at(functions, function_count * 4);
  const auto name_table = file_bytes_at(names, name_count * 4);
  const auto ordinal_table = file_bytes_at(ordinals, name_count * 2);
  if ((function_count != 0 && function_table.empty()) ||
      (name_count != 0 && (name_table.empty() || ordinal_table.empty())))
    fail("export directory", "tables lie outside the file");
  // Walks the names, not the functions, so a function exported by ordinal alone is not listed.
  for (std::uint32_t i = 0; i < name_count; ++i) {
    std::uint32_t name_at = 0, target = 0;
    std::uint16_t index = 0;
    read_le(name_table, i * 4, name_at);
    read_le(ordinal_table, i * 2, index);
    PeExport e;
    if (!read_string(name_at, e.name)) fail("export directory", "export " + std::to_string(i) + " has no readable name");
    // The ordinal table holds plain indexes into the function table, without the directory's
    // ordinal base: index 3 reads the address at offset 12.
    if (!read_le(function_table, std::uint64_t(index) * 4, target))
      fail("export " + e.name, "names an entry past the export table");
    // An export address inside the export directory itself is no code or data but the text of a
    // forward to another module, so there is nothing in this image to point at.
    const bool forwarder = target >= address && target - address < size;
    const PeSection* s = section_at(target);
    if (forwarder || s == nullptr) fail("export " + e.name, "does not point into the module's image");
    e.address = target;
    e.is_data = !s->executable();
    exports_.push_back(std::move(e));
  }
}

void PeFile::read_imports(std::uint32_t address) {
  const std::size_t thunk_size = plus_ ? 8 : 4;
  // Counted across all libraries and including each list's closing zero: two libraries of three
  // functions use 8 steps.
  std::size_t functions_seen = 0;
  for (std::uint32_t i = 0;; ++i) {
    if (i == kMaxImportLibraries) fail("import directory", "has no end within " + std::to_string(i) + " libraries");
    const auto entry = file_bytes_at(address + i * 20, 20);
    if (entry.empty()) fail("import directory", "runs outside the file");
    std::uint32_t lookup = 0, name_at = 0, thunks = 0;
    read_le(entry, 0, lookup);
    read_le(entry, 12, name_at);
    read_le(entry, 16, thunks);
    // The directory carries no count; an entry with these three fields zero ends it.
    if (lookup == 0 && name_at == 0 && thunks == 0) return;
    PeImport library;
    if (!read_string(name_at, library.library)) fail("import directory", "library " + std::to_string(i) + " has no readable name");
    // The lookup table keeps the names, while the loader overwrites the thunk table with function
    // addresses. Some modules have only the latter, which on file still holds the same entries.
    const std::uint32_t table = lookup != 0 ? lookup : thunks;
    for (std::uint32_t t = 0;; ++t) {
      if (functions_seen++ == kMaxImportFunctions)
        fail("imports of " + library.library, "have no end within " + std::to_string(kMaxImportFunctions) + " functions");
      std::uint64_t thunk = 0;
      const auto cell = file_bytes_at(table + std::uint32_t(t * thunk_size), std::uint32_t(thunk_size));
      if (cell.empty()) fail("imports of " + library.library, "run outside the file");
      // In PE32 only the low 4 bytes are filled, and the upper half stays zero from the
      // initialiser.
      std::memcpy(&thunk, cell.data(), thunk_size);
      if (thunk == 0) break;
      // The top bit of the entry, at its own width, marks an import by number: 0x80000010 in PE32
      // gives "#16". Otherwise it is the address of a 2-byte hint followed by the name, hence the
      // + 2 below.
      const bool by_ordinal = plus_ ? (thunk >> 63) != 0 : (thunk >> 31) != 0;
      std::string function;
      if (by_ordinal) {
        function = "#" + std::to_string(thunk & 0xFFFF);
      } else if (!read_string(std::uint32_t(thunk & 0x7FFFFFFF) + 2, function)) {
        fail("imports of " + library.library, "function " + std::to_string(t) + " has no readable name");
      }
      library.functions.push_back(std::move(function));
      // The slot is always in the thunk table, even when names came from the lookup table, because
      // that is where the module's code finds the function's address. With thunks at 0x2000, the
      // third function's slot is 0x2008 in PE32 and 0x2010 in PE32+.
      library.slots.push_back(thunks + std::uint32_t(t * thunk_size));
    }
    imports_.push_back(std::move(library));
  }
}

void PeFile::read_resources(std::uint32_t address, std::uint32_t size) {
  // Offsets within the directory count from the start of this span, whereas a leaf's data address
  // is an image address and is resolved through the sections.
  const auto tree = file_bytes_at(address, size);
  if (tree.empty()) fail("resource directory", "lies outside the file");
  std::uint32_t entries_seen = 0;
  std::uint64_t resource_bytes = 0;
  // An entry's name: a number, or (high bit set) an offset to a counted UTF-16 string.
  auto name_of = [&](std::uint32_t word, std::uint32_t& id, std::string& text) {
    id = 0;
    text.clear();
    if ((word & 0x80000000u) == 0) {
      id = word;
      return;
    }
    std::uint16_t length = 0;
    const std::uint32_t at = word & 0x7FFFFFFFu;
    if (!read_le(tree, at, length) || !bytes_fit(tree, at + 2, std::uint64_t(length) * 2))
      fail("resource directory", "has a name outside the directory");
    text = utf8_of(tree, at + 2, length);
  };
  // Each level is a directory of entries; the three levels are type, name and language.
  auto entries = [&](std::uint32_t at, auto&& each) {
    std::uint16_t named = 0, numbered = 0;
    if (!read_le(tree, at + 12, named) || !read_le(tree, at + 14, numbered))
      fail("resource directory", "has a table outside the directory");
    const std::uint32_t count = std::uint32_t(named) + numbered;
    // The total is shared by all levels. Depth is fixed at three, so tables that refer back to
    // each other cannot recurse without end, but they could multiply; this limit stops that.
    entries_seen += count;
    if (entries_seen > kMaxResourceEntries) fail("resource directory", "holds too many entries (a loop?)");
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t name = 0, target = 0;
      if (!read_le(tree, at + 16 + i * 8, name) || !read_le(tree, at + 20 + i * 8, target))
        fail("resource directory", "has an entry outside the directory");
      each(name, target);
    }
  };
  entries(0, [&](std::uint32_t type_word, std::uint32_t type_target) {
    // The high bit of a target means another directory. It must be set at the type and name levels
    // and clear at the language level.
    if ((type_target & 0x80000000u) == 0) fail("resource directory", "has a type entry that is not a directory");
    entries(type_target & 0x7FFFFFFFu, [&](std::uint32_t name_word, std::uint32_t name_target) {
      if ((name_target & 0x80000000u) == 0) fail("resource directory", "has a name entry that is not a directory");
      entries(name_target & 0x7FFFFFFFu, [&](std::uint32_t language, std::uint32_t leaf) {
        if ((leaf & 0x80000000u) != 0) fail("resource directory", "is nested deeper than type, name and language");
        PeResource r;
        name_of(type_word, r.type, r.type_name);
        name_of(name_word, r.id, r.name);
        r.language = language;
        if (!read_le(tree, leaf, r.address) || !read_le(tree, leaf + 4, r.size))
          fail("resource directory", "has a data entry outside the directory");
        const std::string which = "resource " + std::to_string(r.type) + "/" + (r.name.empty() ? std::to_string(r.id) : r.name);
        // An empty resource also yields an empty span, so only a non-zero size makes this an
        // error.
        if (file_bytes_at(r.address, r.size).empty() && r.size != 0) fail(which, "lies outside the file");
        // Resources that share their bytes would let a small file decode to much more than it holds.
        resource_bytes += r.size;
        if (resource_bytes > bytes_.size()) fail(which, "shares its bytes with other resources: together they exceed the file");
        resources_.push_back(std::move(r));
      });
    });
  });
}

void PeFile::read_relocations(std::uint32_t address, std::uint32_t size) {
  const auto blocks = file_bytes_at(address, size);
  if (blocks.empty()) fail("base relocations", "lie outside the file");
  const std::uint16_t pointer_type = plus_ ? 10 : 3;  // DIR64 or HIGHLOW
  // Blocks follow one another, each with an 8-byte header giving its page and total size, then
  // 2-byte entries.
  for (std::uint32_t at = 0; at + 8 <= size;) {
    std::uint32_t page = 0, block_size = 0;
    read_le(blocks, at, page);
    read_le(blocks, at + 4, block_size);
    // The lower limit guarantees that the loop advances; the upper one keeps the block's entries
    // inside the span.
    if (block_size < 8 || block_size > size - at) fail("base relocations", "have a block of a bad size");
    for (std::uint32_t e = at + 8; e + 2 <= at + block_size; e += 2) {
      std::uint16_t entry = 0;
      read_le(blocks, e, entry);
      const std::uint16_t type = entry >> 12;
      if (type == 0) continue;  // padding
      if (type != pointer_type) fail("base relocations", "hold an entry of type " + std::to_string(type));
      if (relocations_.size() == kMaxRelocations)
        fail("base relocations", "number more than " + std::to_string(kMaxRelocations));
      // The top 4 bits are the type and the low 12 the offset in the page: in PE32, entry 0x3A10
      // on page 0x5000 has type 3 and address 0x5A10.
      relocations_.push_back(page + (entry & 0xFFF));
    }
    at += block_size;
  }
  // relocated() does a binary search, and the file need not list its blocks in order.
  std::sort(relocations_.begin(), relocations_.end());
}

// Only bitmaps whose type and id are both numbers are included. When an id occurs more than once,
// say in several languages, emplace keeps the first. The spans are valid only as long as this
// object's bytes.
std::map<std::int32_t, std::span<const std::uint8_t>> PeFile::bitmaps() const {
  std::map<std::int32_t, std::span<const std::uint8_t>> out;
  for (const PeResource& r : resources_)
    if (r.type == kResourceBitmap && r.type_name.empty() && r.name.empty())
      out.emplace(std::int32_t(r.id), file_bytes_at(r.address, r.size));
  return out;
}

void PeFile::read_version() {
  const PeResource* found = nullptr;
  for (const PeResource& r : resources_)
    if (r.type == kResourceVersion && r.type_name.empty()) found = &r;
  if (found == nullptr) return;
  const auto data = file_bytes_at(found->address, found->size);
  VersionResource version;
  bool fixed_seen = false;
  // One node: length, value length, type, key, then the value and the child nodes, each 4-byte aligned.
  // Depth 0 is the fixed record; depth 3 holds the strings (under StringFileInfo and a language table).
  auto node = [&](auto&& self, std::size_t at, std::size_t end, int depth) -> std::size_t {
    std::uint16_t length = 0, value_length = 0, type = 0;
    if (!read_le(data, at, length) || !read_le(data, at + 2, value_length) || !read_le(data, at + 4, type) ||
        length < 6 || length > end - at)
      fail("version resource", "has a block that runs past its parent");
    // A node must fit in its parent, so the nesting of ends keeps every child inside the resource.
    const std::size_t node_end = at + length;
    std::size_t key_units = 0;
    while (at + 6 + 2 * key_units + 1 < node_end && (data[at + 6 + 2 * key_units] | data[at + 7 + 2 * key_units]) != 0)
      ++key_units;
    const std::string key = utf8_of(data, at + 6, key_units);
    // Skips the 6-byte header, the key and its terminator, then aligns from the start of the
    // resource. For the root, "VS_VERSION_INFO" has 15 units: 6 + 2 * 16 = 38, so the value begins
    // at 40.
    std::size_t value_at = align4(at + 6 + 2 * (key_units + 1));
    if (value_at > node_end) fail("version resource", "block \"" + key + "\" runs past its end");
    // Type 1 marks text, whose length counts 16-bit units; other values count bytes.
    const std::size_t value_bytes = type == 1 ? std::size_t(value_length) * 2 : value_length;
    const std::size_t value_end = std::min(node_end, value_at + value_bytes);
    if (depth == 0) {
      std::uint32_t signature = 0, words[4] = {};
      if (key != "VS_VERSION_INFO" || value_length < 52 || !read_le(data, value_at, signature) || signature != 0xFEEF04BD)
        fail("version resource", "does not start with a fixed version record");
      // Four words follow the first 8 bytes of the record: two for the file version, then two for
      // the product version.
      for (int i = 0; i < 4; ++i) read_le(data, value_at + 8 + 4 * std::size_t(i), words[i]);
      const std::uint32_t* file = words;
      const std::uint32_t* product = words + 2;
      // Each word packs two parts, the higher one first: 0x00010002 and 0x00030004 give 1, 2, 3,
      // 4.
      version.file_version[0] = std::uint16_t(file[0] >> 16), version.file_version[1] = std::uint16_t(file[0]);
      version.file_version[2] = std::uint16_t(file[1] >> 16), version.file_version[3] = std::uint16_t(file[1]);
      version.product_version[0] = std::uint16_t(product[0] >> 16), version.product_version[1] = std::uint16_t(product[0]);
      version.product_version[2] = std::uint16_t(product[1] >> 16), version.product_version[3] = std::uint16_t(product[1]);
      fixed_seen = true;
    } else if (depth == 3) {
      // The value's end was clipped to the node, so an overlong value length cannot draw in text
      // from the next string.
      version.strings.emplace_back(key, utf8_of(data, value_at, (value_end - value_at) / 2));
    }
    // Children begin at the first aligned offset after the value. Each call returns the end of its
    // node, at least 6 bytes further on, so the loop advances; fewer than 6 bytes left over are
    // ignored.
    if (depth < kMaxVersionDepth)
      for (std::size_t child = align4(value_at + value_bytes); child + 6 <= node_end;) child = align4(self(self, child, node_end, depth + 1));
    return node_end;
  };
  node(node, 0, data.size(), 0);
  if (fixed_seen) version_ = std::move(version);
}
