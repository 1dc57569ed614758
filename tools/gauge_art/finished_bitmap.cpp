/*
 * Draws a piece and encodes it, taking the shown picture of an 8-bit piece from the quantized
 * image so that it matches the palette colours in the file.
 */
#include "tools/gauge_art/finished_bitmap.h"

#include "tools/gauge_art/bmp_writer.h"
#include "tools/gauge_art/palette_quantizer.h"

FinishedBitmap finish_bitmap(const ArtPiece& piece) {
  RgbImage drawn(piece.width, piece.height);
  piece.draw(drawn);
  if (piece.bits_per_pixel == 24) return {drawn, encode_bmp_24bit(drawn)};

  // Goes first so that pure black gets palette index 0.
  std::vector<Rgb> exact = {kPureBlack};
  exact.insert(exact.end(), piece.exact_colours.begin(), piece.exact_colours.end());
  const IndexedImage indexed = quantize(drawn, exact);
  RgbImage shown(piece.width, piece.height);
  for (int y = 0; y < piece.height; ++y)
    for (int x = 0; x < piece.width; ++x) shown.at(x, y) = indexed.colour_at(x, y);
  return {shown, encode_bmp_8bit(indexed)};
}
