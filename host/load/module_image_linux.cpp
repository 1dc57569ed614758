// The image of a native module: the loaded segments of its ELF program headers.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "host/load/module_image.h"

namespace {

// Finds a loaded library's segments by walking the process's loaded objects: of_library takes base
// and name from the link map, and collect_segments copies the loadable headers of the object that
// matches both.
struct Search {
  std::uintptr_t base;
  const char* name;
  std::vector<ModuleImage::Segment> segments;
};

int collect_segments(dl_phdr_info* info, std::size_t, void* data) {
  auto* search = static_cast<Search*>(data);
  // Zero tells dl_iterate_phdr to go on to the next object.
  if (info->dlpi_addr != search->base || info->dlpi_name == nullptr || std::strcmp(info->dlpi_name, search->name) != 0)
    return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    // Header addresses are relative to the load base. p_memsz, unlike the file size, includes
    // zero-filled data.
    const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
    search->segments.push_back({begin, begin + ph.p_memsz, (ph.p_flags & PF_W) != 0, (ph.p_flags & PF_X) != 0});
  }
  return 1;
}

}  // namespace

ModuleImage ModuleImage::of_library(void* handle) {
  link_map* map = nullptr;
  // A failed lookup gives an empty image, which holds no pointer.
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return ModuleImage();
  Search search{map->l_addr, map->l_name, {}};
  dl_iterate_phdr(collect_segments, &search);
  return ModuleImage(std::move(search.segments));
}
