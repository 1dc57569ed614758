// gauge_art: draws a gauge's bitmaps and writes them as <id>.bmp into a folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/gauge_art/art_catalogue.h"
#include "tools/gauge_art/bmp_writer.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != "write") {
    std::fprintf(stderr, "usage: gauge_art write GAUGE OUTDIR\n");
    return 2;
  }
  const GaugeArt* art = find_gauge_art(argv[2]);
  if (art == nullptr) {
    std::fprintf(stderr, "gauge_art: no artwork named '%s'\n", argv[2]);
    return 2;
  }
  const std::filesystem::path dir = argv[3];
  std::filesystem::create_directories(dir);
  try {
    for (const ArtPiece& piece : art->pieces) {
      RgbImage image(piece.width, piece.height);
      piece.draw(image);
      const auto bytes = piece.bits_per_pixel == 24 ? encode_bmp_24bit(image) : encode_bmp_8bit(image);
      std::ofstream out(dir / (std::to_string(piece.id) + ".bmp"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      if (!out) throw std::runtime_error("cannot write " + (dir / (std::to_string(piece.id) + ".bmp")).string());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gauge_art: %s: %s\n", art->gauge.c_str(), e.what());
    return 1;
  }
  return 0;
}
