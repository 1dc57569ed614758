// The image of a Windows module: the sections its PE headers lay out in memory.
#include <windows.h>

#include "host/load/module_image.h"

// Reads the PE headers at the module's base, which is what a LoadLibrary handle is, and turns each
// section header into a segment with its write and execute rights. The handle must be that of a
// loaded module, as the headers are followed unchecked.
ModuleImage ModuleImage::of_library(void* handle) {
  const auto base = reinterpret_cast<std::uintptr_t>(handle);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + std::uintptr_t(dos->e_lfanew));
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  std::vector<Segment> segments;
  for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    // Section addresses are relative to the base.
    const std::uintptr_t begin = base + section->VirtualAddress;
    segments.push_back({begin, begin + section->Misc.VirtualSize, (section->Characteristics & IMAGE_SCN_MEM_WRITE) != 0,
                        (section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0});
  }
  return ModuleImage(std::move(segments));
}
