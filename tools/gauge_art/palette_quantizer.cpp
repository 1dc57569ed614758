/*
 * Turns a picture into palette indices in three stages: count the distinct colours, fill the
 * palette, then look each pixel up. Reserved colours take the first palette entries, and the rest
 * share what is left. If they fit, each keeps its exact value; if not, median_cut supplies
 * averaged colours and each free colour is mapped to the nearest of them. The map from packed
 * colour to palette index is filled by both groups and read at the end.
 */
#include "tools/gauge_art/palette_quantizer.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

namespace {

// Packs red into the highest of three bytes, so {1, 2, 3} becomes 0x010203; quantize unpacks free
// colours with the same shifts.
std::uint32_t key_of(Rgb c) { return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b; }

struct ColourCount {
  Rgb colour;
  std::size_t count;
};

int channel(Rgb c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

// A box of the median cut: a run of the colour list.
struct Box {
  // The run is half-open: end is one past the last colour.
  std::size_t begin;
  std::size_t end;
};

int widest_axis(const std::vector<ColourCount>& colours, Box box, int* spread) {
  int best_axis = 0;
  *spread = -1;
  for (int axis = 0; axis < 3; ++axis) {
    int lo = 255, hi = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
      lo = std::min(lo, channel(colours[i].colour, axis));
      hi = std::max(hi, channel(colours[i].colour, axis));
    }
    if (hi - lo > *spread) {
      *spread = hi - lo;
      best_axis = axis;
    }
  }
  return best_axis;
}

Rgb mean_colour(const std::vector<ColourCount>& colours, Box box) {
  std::array<double, 3> sum{};
  double weight = 0;
  for (std::size_t i = box.begin; i < box.end; ++i) {
    const double w = double(colours[i].count);
    for (int axis = 0; axis < 3; ++axis) sum[std::size_t(axis)] += w * channel(colours[i].colour, axis);
    weight += w;
  }
  // Adding 0.5 before truncation rounds to nearest: 99.6 gives 100. The box must not be empty, as
  // its weight is the divisor.
  auto mean = [&](int axis) { return std::uint8_t(sum[std::size_t(axis)] / weight + 0.5); };
  return {mean(0), mean(1), mean(2)};
}

// Median cut over the free colours: split the box with the widest spread at the
// weighted median of that axis until there are as many boxes as slots.
std::vector<Rgb> median_cut(std::vector<ColourCount> colours, std::size_t slots) {
  std::vector<Box> boxes = {{0, colours.size()}};
  while (boxes.size() < slots) {
    std::size_t chosen = boxes.size();
    int chosen_spread = 0, chosen_axis = 0;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].end - boxes[b].begin < 2) continue;
      int spread = 0;
      const int axis = widest_axis(colours, boxes[b], &spread);
      if (spread > chosen_spread) {
        chosen = b;
        chosen_spread = spread;
        chosen_axis = axis;
      }
    }
    // No box holds two different colours any more, so the palette ends up smaller than slots.
    if (chosen == boxes.size()) break;
    const Box box = boxes[chosen];
    auto first = colours.begin() + std::ptrdiff_t(box.begin);
    auto last = colours.begin() + std::ptrdiff_t(box.end);
    std::stable_sort(first, last, [&](const ColourCount& a, const ColourCount& b) {
      return channel(a.colour, chosen_axis) < channel(b.colour, chosen_axis);
    });
    std::size_t total = 0;
    for (auto it = first; it != last; ++it) total += it->count;
    // With counts 2, 2, 2, 2 half the total is 4, so two colours go left. With 5, 1, 1 the first
    // already exceeds 3 and split stays at begin; the clamp then moves it on by one, so neither
    // half is empty.
    std::size_t split = box.begin, running = 0;
    while (split + 1 < box.end && running + colours[split].count <= total / 2) running += colours[split++].count;
    split = std::clamp(split, box.begin + 1, box.end - 1);
    boxes[chosen] = {box.begin, split};
    boxes.push_back({split, box.end});
  }
  std::vector<Rgb> palette;
  for (const Box& box : boxes) palette.push_back(mean_colour(colours, box));
  return palette;
}

int squared_distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

IndexedImage quantize(const RgbImage& image, const std::vector<Rgb>& reserved) {
  std::map<std::uint32_t, std::size_t> histogram;  // ordered by colour, so the result never depends on order of entry
  for (const Rgb& p : image.pixels) ++histogram[key_of(p)];

  std::map<std::uint32_t, std::uint8_t> index_of;
  IndexedImage out{image.width, image.height, {}, {}};
  for (const Rgb& c : reserved) {
    // A repeated reserved colour takes no second entry, so it doesn't count towards the 256.
    if (index_of.contains(key_of(c))) continue;
    if (out.palette.size() == 256) throw std::invalid_argument("more than 256 reserved colours");
    index_of[key_of(c)] = std::uint8_t(out.palette.size());
    out.palette.push_back(c);
  }
  std::vector<ColourCount> free_colours;
  for (const auto& [key, count] : histogram)
    if (!index_of.contains(key))
      free_colours.push_back({{std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key)}, count});

  const std::size_t slots = 256 - out.palette.size();
  if (slots == 0 && !free_colours.empty()) throw std::invalid_argument("no palette room left beside the reserved colours");
  const std::size_t first_free = out.palette.size();
  if (free_colours.size() <= slots) {
    for (const ColourCount& c : free_colours) {
      index_of[key_of(c.colour)] = std::uint8_t(out.palette.size());
      out.palette.push_back(c.colour);
    }
  } else {
    for (Rgb c : median_cut(free_colours, slots)) {
      // A mean landing on a reserved colour would hand that colour to a blend.
      while (std::find(reserved.begin(), reserved.end(), c) != reserved.end()) c.b = std::uint8_t(c.b + 1);
      out.palette.push_back(c);
    }
    for (const ColourCount& c : free_colours) {
      // The search starts past the reserved entries, so a free colour isn't mapped to one even
      // when it is the nearest. Ties keep the lower index.
      std::size_t best = first_free;
      for (std::size_t i = first_free; i < out.palette.size(); ++i)
        if (squared_distance(c.colour, out.palette[i]) < squared_distance(c.colour, out.palette[best])) best = i;
      index_of[key_of(c.colour)] = std::uint8_t(best);
    }
  }
  out.indices.reserve(image.pixels.size());
  // Each pixel's colour was either reserved or listed as free, so at() finds it.
  for (const Rgb& p : image.pixels) out.indices.push_back(index_of.at(key_of(p)));
  return out;
}
