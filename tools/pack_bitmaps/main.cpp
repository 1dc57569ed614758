// pack_bitmaps: packs the <id>.bmp files of a folder into a module's bitmap section.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/inspect/bitmap_pack.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack_bitmaps BITMAP_DIR OUTPUT\n");
    return 2;
  }
  BitmapFiles files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    // The match is case-sensitive, so a file ending in .BMP is skipped.
    if (entry.path().extension() != ".bmp") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // The number in the name becomes the id: 12.bmp is stored under 12. Names with equal numbers,
    // such as 1.bmp and 01.bmp, share one entry and the later one read replaces the other.
    files[std::stoi(entry.path().stem().string())] =
        std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (files.empty()) {
    std::fprintf(stderr, "pack_bitmaps: no <id>.bmp files in %s\n", argv[1]);
    return 1;
  }
  const auto pack = write_bitmap_pack(files);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
  // If the output could not be opened, the stream tests false and the exit status is 1.
  return out ? 0 : 1;
}
