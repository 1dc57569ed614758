#include "tools/gauge_art/art_catalogue.h"

namespace {

// Stand-in pictures until each gauge's artwork is drawn: a grey face with pure
// black corners, and needles as a white bar along their centre row.
void placeholder_face(RgbImage& image) {
  const double cx = (image.width - 1) / 2.0, cy = (image.height - 1) / 2.0;
  const double r = (image.width < image.height ? image.width : image.height) / 2.0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) image.at(x, y) = {48, 48, 56};
}

void placeholder_needle(RgbImage& image) {
  const int mid = image.height / 2;
  for (int x = 0; x < image.width; ++x) image.at(x, mid) = {255, 255, 255};
}

void placeholder_black(RgbImage&) {}

}  // namespace

const std::vector<GaugeArt>& art_catalogue() {
  static const std::vector<GaugeArt> catalogue = {
      {"spoilers", {{4096, 88, 86, 8, placeholder_face}, {8192, 21, 5, 8, placeholder_needle}}},
      {"egt",
       {{4096, 283, 284, 8, placeholder_face},
        {8192, 119, 13, 8, placeholder_needle},
        {8195, 36, 12, 8, placeholder_needle}}},
      {"epr", {{4096, 302, 302, 8, placeholder_face}, {8192, 112, 17, 8, placeholder_needle}}},
      {"oil_pressure", {{4096, 250, 270, 8, placeholder_face}, {8192, 135, 16, 24, placeholder_needle}}},
      {"fuel_flow", {{4096, 302, 302, 8, placeholder_face}, {8192, 125, 47, 8, placeholder_needle}}},
      {"adi",
       {{4096, 145, 145, 8, placeholder_face},
        {8192, 256, 256, 8, placeholder_face},
        {8195, 93, 93, 8, placeholder_face},
        {12288, 256, 256, 8, placeholder_face},
        {12291, 93, 93, 8, placeholder_face}}},
      {"altitude_selector",
       {{4096, 75, 38, 8, placeholder_face}, {8192, 5, 5, 8, placeholder_black}, {8195, 5, 5, 8, placeholder_black}}},
  };
  return catalogue;
}

const GaugeArt* find_gauge_art(const std::string& gauge) {
  for (const GaugeArt& art : art_catalogue())
    if (art.gauge == gauge) return &art;
  return nullptr;
}
