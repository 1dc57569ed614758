/*
 * Renders the pieces in the art catalogue to PNG files and then lays the same pictures out on one
 * captioned sheet. The first pass writes the enlarged single files and keeps the pictures. A
 * second pass only works out positions, because the sheet's height must be known before its canvas
 * can be made. The last pass draws.
 */
#include "tools/gauge_art/contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/gauge_art/art_catalogue.h"
#include "tools/gauge_art/canvas.h"
#include "tools/gauge_art/finished_bitmap.h"
#include "tools/gauge_art/fonts.h"

namespace {

constexpr Rgb kSeeThrough{1, 1, 1};

struct SheetEntry {
  std::string name;
  RgbImage picture;
  bool is_window;
};

// A piece counts as a window when the see-through colour is among its exact colours. In other
// pieces a pixel of (1, 1, 1) is just a dark one and keeps its colour.
bool is_window(const ArtPiece& piece) {
  return std::find(piece.exact_colours.begin(), piece.exact_colours.end(), kSeeThrough) != piece.exact_colours.end();
}

// Repeats pixels without smoothing: at zoom 2, columns 0 and 1 both read source column 0. The
// caller must destroy the surface returned.
cairo_surface_t* enlarged(const RgbImage& picture, int zoom, bool marks_see_through) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width * zoom, picture.height * zoom);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < picture.height * zoom; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < picture.width * zoom; ++x) {
      Rgb p = picture.at(x / zoom, y / zoom);
      if (marks_see_through && p == kSeeThrough) p = {255, 0, 255};
      row[x] = (std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

void write_png(cairo_surface_t* surface, const std::filesystem::path& file) {
  if (cairo_surface_write_to_png(surface, file.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

void write_contact_sheet(const std::filesystem::path& dir, int zoom) {
  std::filesystem::create_directories(dir);
  std::vector<SheetEntry> entries;
  for (const GaugeArt& art : art_catalogue()) {
    for (const ArtPiece& piece : art.pieces) {
      const std::string name = art.gauge + "_" + std::to_string(piece.id);
      FinishedBitmap bitmap = finish_bitmap(piece);
      cairo_surface_t* big = enlarged(bitmap.shown, zoom, is_window(piece));
      write_png(big, dir / (name + ".png"));
      cairo_surface_destroy(big);
      // The picture is moved out only now, after the enlargement has been made from it.
      entries.push_back({name, std::move(bitmap.shown), is_window(piece)});
    }
  }

  // One sheet, a row per gauge, each bitmap at twice its size on mid grey.
  constexpr int kScale = 2, kGap = 16, kCaption = 18, kRowWidth = 1700;
  int sheet_width = kRowWidth, sheet_height = kGap, x = kGap, row_height = 0;
  struct Placed {
    const SheetEntry* entry;
    int x, y;
  };
  // Placed points into entries, so entries must not grow or move from here on.
  std::vector<Placed> placed;
  std::string row_gauge;
  for (const SheetEntry& entry : entries) {
    // Cuts at the last underscore, the one put before the id, so a gauge name may hold underscores
    // itself.
    const std::string gauge = entry.name.substr(0, entry.name.rfind('_'));
    const int w = entry.picture.width * kScale, h = entry.picture.height * kScale + kCaption;
    // A new row starts when the picture does not fit or the gauge changes. Pictures 400 wide take
    // 800: the first sits at 16, the second at 832 and ends at 1632, and a third at 1648 would
    // pass 1700, so it wraps.
    if (x + w > kRowWidth || (gauge != row_gauge && !row_gauge.empty())) {
      sheet_height += row_height + kGap;
      x = kGap;
      row_height = 0;
    }
    row_gauge = gauge;
    placed.push_back({&entry, x, sheet_height});
    // Narrow pictures still get 120 pixels, leaving room for the caption.
    x += std::max(w, 120) + kGap;
    row_height = std::max(row_height, h);
  }
  // The loop adds a row's height only when the next row begins, so the last one is added here.
  sheet_height += row_height + kGap;

  Canvas sheet(sheet_width, sheet_height);
  cairo_t* cr = sheet.cr();
  set_colour(cr, {110, 110, 116});
  cairo_paint(cr);
  for (const Placed& p : placed) {
    cairo_surface_t* big = enlarged(p.entry->picture, kScale, p.entry->is_window);
    cairo_set_source_surface(cr, big, p.x, p.y + kCaption);
    cairo_paint(cr);
    // The context holds its own reference to the surface while it is the source, so this one can
    // be dropped.
    cairo_surface_destroy(big);
    use_typeface(cr, Typeface::sans, 13);
    set_colour(cr, {255, 255, 255});
    cairo_move_to(cr, p.x, p.y + 13);
    cairo_show_text(cr, p.entry->name.c_str());
  }
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  write_png(target, dir / "contact_sheet.png");
}
