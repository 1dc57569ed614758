// A Windows module: the file is first mapped inertly, with nothing of it run, to
// check its exports and read its bitmap resources; only then does LoadLibrary
// load it for use. The file itself is loaded, not a private copy as on Linux:
// Windows does not let a loaded library's file be written over (a rebuild's
// link or a copy over it fails), so the host's mapping cannot change under it.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <span>
#include <vector>

#include "frame/module_records.h"
#include "host/load/native_library.h"
#include "host/inspect/module_error.h"

namespace {

#if defined(_WIN64)
constexpr WORD kThisMachine = IMAGE_FILE_MACHINE_AMD64;
#else
constexpr WORD kThisMachine = IMAGE_FILE_MACHINE_I386;
#endif
// The value of RT_BITMAP as an ANSI pointer, to fit the A functions used below whether or not
// UNICODE is defined.
const LPCSTR kBitmapType = MAKEINTRESOURCEA(2);

std::string last_error() {
  const DWORD code = GetLastError();
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                      sizeof text, nullptr);
  // When the system has no text for the code, length is 0 and the number stands in for the message
  // below.
  std::string message(text, length);
  // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
  // is denied", fit to stand inside a longer message.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(code) : message;
}

// The file mapped as an image without running its entry routine or binding its imports.
class InertImage {
 public:
  explicit InertImage(const std::string& path)
      : path_(path),
        handle_(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE)) {
    if (handle_ == nullptr) throw ModuleError(path, "file", "cannot be read as a Windows library: " + last_error());
    // The handle of such a mapping carries flags in its low bits.
    base_ = reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(handle_) & ~std::uintptr_t(3));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base_);
    // The file header follows the 4-byte signature: with e_lfanew 0x80 it lies at 0x84. Its layout
    // is the same for 32-bit and 64-bit files, while that of IMAGE_NT_HEADERS is not, so the
    // machine is checked before nt_ is set.
    const auto* file = reinterpret_cast<const IMAGE_FILE_HEADER*>(base_ + dos->e_lfanew + sizeof(DWORD));
    if (file->Machine != kThisMachine)
      throw ModuleError(path, "file", "is a library for another machine than this host's");
    if ((file->Characteristics & IMAGE_FILE_DLL) == 0) throw ModuleError(path, "file", "is not a DLL");
    nt_ = reinterpret_cast<const IMAGE_NT_HEADERS*>(base_ + dos->e_lfanew);
  }
  ~InertImage() { FreeLibrary(handle_); }
  // A copy would free the same mapping twice.
  InertImage(const InertImage&) = delete;
  InertImage& operator=(const InertImage&) = delete;

  // Still carries the flag bits, by which the resource functions recognise this kind of mapping;
  // base_ is the form for reading memory.
  HMODULE handle() const { return handle_; }

  // Requires a named export that is a data record of at least `size` bytes.
  void require_data_export(const char* name, std::size_t size) const {
    const DWORD rva = export_rva(name);
    if (rva == 0) throw ModuleError(path_, name, "is not exported: the file is not a gauge module");
    const IMAGE_SECTION_HEADER* section = section_of(rva);
    if (section == nullptr) throw ModuleError(path_, name, "is exported outside the module's sections");
    if ((section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0)
      throw ModuleError(path_, name, "is exported as code, not as a data record");
    // An export has no recorded size, so the room left in its section is measured: a section at
    // 0x3000 of 0x200 bytes leaves 0x10 for an export at 0x31F0. section_of has placed rva inside
    // the section, so the difference is above zero.
    if (section->VirtualAddress + section->Misc.VirtualSize - rva < size)
      throw ModuleError(path_, name, "runs past the end of its section, shorter than the record (" +
                                         std::to_string(size) + " bytes)");
  }

 private:
  DWORD image_size() const { return nt_->OptionalHeader.SizeOfImage; }

  template <typename T>
  const T* at(DWORD rva, std::size_t count = 1) const {
    // The first test keeps the subtraction from wrapping. In an image of 0x5000 bytes, one DWORD
    // at 0x4FFC passes and two throw.
    if (rva >= image_size() || count * sizeof(T) > image_size() - rva)
      throw ModuleError(path_, "export directory", "runs outside the module's image");
    return reinterpret_cast<const T*>(base_ + rva);
  }

  // Null when rva lies in the headers or in a gap between sections. The end is exclusive, and
  // subtracting the start avoids a sum that could overflow.
  const IMAGE_SECTION_HEADER* section_of(DWORD rva) const {
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt_);
    for (unsigned i = 0; i < nt_->FileHeader.NumberOfSections; ++i, ++section)
      if (rva >= section->VirtualAddress && rva - section->VirtualAddress < section->Misc.VirtualSize) return section;
    return nullptr;
  }

  // The address of a named export, 0 when there is none or it forwards elsewhere.
  DWORD export_rva(const char* name) const {
    // A file may declare fewer directories than the array has room for; an entry past that count
    // means nothing.
    if (nt_->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT) return 0;
    const IMAGE_DATA_DIRECTORY& directory = nt_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0) return 0;
    const auto* exports = at<IMAGE_EXPORT_DIRECTORY>(directory.VirtualAddress);
    const auto* names = at<DWORD>(exports->AddressOfNames, exports->NumberOfNames);
    // Names and ordinals run in parallel, and an ordinal here indexes the address table: if
    // names[2] matches and ordinals[2] is 5, the export is addresses[5].
    const auto* ordinals = at<WORD>(exports->AddressOfNameOrdinals, exports->NumberOfNames);
    const auto* addresses = at<DWORD>(exports->AddressOfFunctions, exports->NumberOfFunctions);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
      // Checking the length of the wanted name with its terminator is enough, since strcmp stops
      // there at the latest.
      const char* export_name = at<char>(names[i], std::strlen(name) + 1);
      if (std::strcmp(export_name, name) != 0) continue;
      if (ordinals[i] >= exports->NumberOfFunctions) return 0;
      const DWORD rva = addresses[ordinals[i]];
      // An address inside the export directory itself is not data but the text naming another
      // library's export.
      const bool forwarded = rva >= directory.VirtualAddress && rva - directory.VirtualAddress < directory.Size;
      return forwarded ? 0 : rva;
    }
    return 0;
  }

  std::string path_;
  HMODULE handle_;
  const std::uint8_t* base_ = nullptr;
  // Points into the mapping, so it holds only while handle_ is open.
  const IMAGE_NT_HEADERS* nt_ = nullptr;
};

// Called once for each name; TRUE asks for the next one. The last argument is the vector that
// read_bitmap_resources passed through.
BOOL CALLBACK collect_bitmap_name(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
  reinterpret_cast<std::vector<LPSTR>*>(names)->push_back(name);
  return TRUE;
}

std::map<std::int32_t, Bitmap> read_bitmap_resources(HMODULE module, const std::string& path) {
  std::vector<LPSTR> names;
  // The enumeration also fails when the file has no resource of this type, so both cases give the
  // same error.
  if (!EnumResourceNamesA(module, kBitmapType, collect_bitmap_name, reinterpret_cast<LONG_PTR>(&names)) ||
      names.empty())
    throw ModuleError(path, "bitmap resources", "the module carries no bitmap resources");
  std::map<std::int32_t, Bitmap> bitmaps;
  for (LPSTR name : names) {
    // A numbered resource carries its number in place of a pointer, so this test must come before
    // name is read as text.
    if (!IS_INTRESOURCE(name))
      throw ModuleError(path, std::string("bitmap \"") + name + "\"", "is named by text; bitmaps are named by number");
    const auto id = std::int32_t(reinterpret_cast<std::uintptr_t>(name));
    const std::string record = "bitmap " + std::to_string(id);
    HRSRC resource = FindResourceA(module, name, kBitmapType);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data == nullptr) throw ModuleError(path, record, "cannot be read: " + last_error());
    // The bytes lie in the mapping itself and can be read only while the module stays mapped.
    const std::span bytes(static_cast<const std::uint8_t*>(data), SizeofResource(module, resource));
    try {
      // A bitmap resource starts at its info header, without the file header of a .bmp file, hence
      // decode_dib.
      bitmaps.emplace(id, decode_dib(bytes));
    } catch (const std::exception& e) {
      throw ModuleError(path, record, e.what());
    }
  }
  return bitmaps;
}

ModuleAddress exported_record(HMODULE module, const char* name) {
  return ModuleAddress(reinterpret_cast<std::uintptr_t>(GetProcAddress(module, name)));
}

// Everything that can be checked from the file before any of its code may run
// (its format and machine, its two exported data records); returns the bitmaps it carries.
std::map<std::int32_t, Bitmap> check_library_file(const std::string& path) {
  // Everything that can be checked from the file is checked before any of its code may run.
  const InertImage inert(path);
  inert.require_data_export("Linkage", kLinkageLayout.size.bytes(sizeof(void*)));
  inert.require_data_export("ImportTable", kImportTableLayout.size.bytes(sizeof(void*)));
  return read_bitmap_resources(inert.handle(), path);
}

}  // namespace

std::unique_ptr<NativeLibrary> NativeLibrary::open(const std::string& path, std::map<std::int32_t, Bitmap>& bitmaps) {
  bitmaps = check_library_file(path);
  HMODULE handle = LoadLibraryA(path.c_str());
  if (handle == nullptr) throw ModuleError(path, "file", "cannot be loaded: " + last_error());
  return std::unique_ptr<NativeLibrary>(new NativeLibrary(handle, -1, path, ModuleImage::of_library(handle),
                                                          exported_record(handle, "Linkage"),
                                                          exported_record(handle, "ImportTable")));
}

// The members are destroyed after this body, so the destructors of gate_ and memory_ must not
// reach into the module's image.
NativeLibrary::~NativeLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }
