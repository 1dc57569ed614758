// gauge_art: draws the gauges' bitmaps.
//   gauge_art write GAUGE OUTDIR      every bitmap of one art set as OUTDIR/<id>.bmp
//   gauge_art contact-sheet OUTDIR    every bitmap of every set, enlarged, as PNG
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/gauge_art/art_catalogue.h"
#include "tools/gauge_art/contact_sheet.h"
#include "tools/gauge_art/finished_bitmap.h"

namespace {

constexpr int kContactSheetZoom = 3;

// A failure throws with the earlier files already written; existing files of the same name are
// replaced.
void write_art_set(const GaugeArt& art, const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (const ArtPiece& piece : art.pieces) {
    const auto bytes = finish_bitmap(piece).bmp;
    const auto file = dir / (std::to_string(piece.id) + ".bmp");
    // Binary mode matters where text mode would turn each byte 10 of the image into two and shift
    // what follows.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open stays failed through write, so this one test covers that too.
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
}

int usage() {
  std::fprintf(stderr, "usage: gauge_art write GAUGE OUTDIR\n       gauge_art contact-sheet OUTDIR\n");
  return 2;
}

}  // namespace

// Exit status: 0 for done, 1 for an exception, 2 for a bad command line or an unknown gauge. The
// argument counts include the program name and must match exactly.
int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "write" && argc == 4) {
      const GaugeArt* art = find_gauge_art(argv[2]);
      if (art == nullptr) {
        std::fprintf(stderr, "gauge_art: no artwork named '%s'\n", argv[2]);
        return 2;
      }
      write_art_set(*art, argv[3]);
      return 0;
    }
    if (command == "contact-sheet" && argc == 3) {
      write_contact_sheet(argv[2], kContactSheetZoom);
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gauge_art: %s\n", e.what());
    return 1;
  }
  return usage();
}
