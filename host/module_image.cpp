/*
 * Records where the loadable segments of an opened library lie in memory and answers whether an
 * address range falls inside them. of_library takes the library's base and name from dlinfo and
 * lets dl_iterate_phdr collect the matching segments; the queries all go through segment_of. When
 * no segments were found, the queries answer false.
 */
#include "host/module_image.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

struct Search {
  std::uintptr_t base;
  const char* name;
  std::vector<ModuleImage::Segment> segments;
};

int collect_segments(dl_phdr_info* info, std::size_t, void* data) {
  auto* search = static_cast<Search*>(data);
  // Returning 0 moves dl_iterate_phdr on to the next library; the 1 at the end stops it once the
  // right one is found.
  if (info->dlpi_addr != search->base || info->dlpi_name == nullptr || std::strcmp(info->dlpi_name, search->name) != 0)
    return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
    // The size in memory is used, not the size in the file, so that zero-filled data counts as
    // part of the module.
    search->segments.push_back({begin, begin + ph.p_memsz, (ph.p_flags & PF_W) != 0, (ph.p_flags & PF_X) != 0});
  }
  return 1;
}

}  // namespace

ModuleImage ModuleImage::of_library(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return ModuleImage();
  Search search{map->l_addr, map->l_name, {}};
  dl_iterate_phdr(collect_segments, &search);
  return ModuleImage(std::move(search.segments));
}

const ModuleImage::Segment* ModuleImage::segment_of(const void* p, std::size_t size) const {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  // The size is compared with the room left, since at + size could wrap around. In a segment from
  // 0x1000 to 0x2000, 16 bytes at 0x1ff0 fit and 17 do not.
  for (const Segment& s : segments_)
    if (at >= s.begin && at < s.end && size <= s.end - at) return &s;
  return nullptr;
}

bool ModuleImage::holds(const void* p, std::size_t size) const { return segment_of(p, size) != nullptr; }

bool ModuleImage::holds_writable(const void* p, std::size_t size) const {
  const Segment* s = segment_of(p, size);
  return s != nullptr && s->writable;
}

bool ModuleImage::holds_code(const void* function) const {
  const Segment* s = segment_of(function, 1);
  return s != nullptr && s->executable;
}

bool ModuleImage::read_string(const char* p, std::size_t max_length, std::string& out) const {
  const Segment* s = segment_of(p, 1);
  if (s == nullptr) return false;
  // The extra byte is for the terminator: with max_length 256, 256 characters and a zero pass,
  // while 257 characters fill the room and fail. Near the segment's end the room shrinks, so the
  // scan stays inside it.
  const std::size_t room = std::min<std::size_t>(max_length + 1, s->end - reinterpret_cast<std::uintptr_t>(p));
  const std::size_t length = strnlen(p, room);
  if (length == room) return false;
  out.assign(p, length);
  return true;
}
