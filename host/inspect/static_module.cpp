#include "host/static_module.h"

#include <algorithm>
#include <cstring>

#include "host/module_error.h"
#include "host/module_file.h"
#include "host/record_layout.h"
#include "host/record_validation.h"
#include "host/region_search.h"

namespace {

constexpr std::size_t kMaxElements = 256;

// One record's bytes, read whole once it is known to lie in the module; fields
// are taken from the copy, pointer fields from the module (they may be relocated).
class Record {
 public:
  Record(const ModuleMemory& memory, std::uint64_t address, std::vector<std::uint8_t> bytes)
      : memory_(memory), address_(address), bytes_(std::move(bytes)) {}

  template <typename T>
  T at(std::size_t offset) const {
    T value{};
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }
  std::vector<std::uint32_t> words(std::size_t offset, std::size_t count) const {
    std::vector<std::uint32_t> out(count);
    std::memcpy(out.data(), bytes_.data() + offset, count * 4);
    return out;
  }
  // Host-owned words are pointer-sized.
  std::vector<std::uint64_t> host_words(std::size_t offset, std::size_t count) const {
    std::vector<std::uint64_t> out(count);
    const std::size_t width = memory_.pointer_size();
    for (std::size_t i = 0; i < count; ++i) std::memcpy(&out[i], bytes_.data() + offset + i * width, width);
    return out;
  }
  std::uint64_t host_word(std::size_t offset) const { return host_words(offset, 1)[0]; }
  PixelPoint point(std::size_t offset) const { return {at<std::int32_t>(offset), at<std::int32_t>(offset + 4)}; }
  std::uint64_t address() const { return address_; }

 private:
  const ModuleMemory& memory_;
  std::uint64_t address_;
  std::vector<std::uint8_t> bytes_;
};

class Decoder {
 public:
  Decoder(const ModuleMemory& memory, const std::string& path)
      : memory_(memory), layout_(layout_for_pointer_size(memory.pointer_size())), path_(path) {}

  [[noreturn]] void fail(const std::string& record, const std::string& problem) const {
    throw ModuleError(path_, record, problem);
  }

  Record record(std::uint64_t address, std::size_t size, const std::string& name, bool writable = false) const {
    std::vector<std::uint8_t> bytes(size);
    if (!memory_.read(address, bytes.data(), size)) fail(name, "lies outside the module's image");
    if (writable && !memory_.is_writable(address, size)) fail(name, "lies outside the module's data");
    return Record(memory_, address, std::move(bytes));
  }

  std::uint64_t pointer(std::uint64_t address, const std::string& name, const std::string& field) const {
    const PointerWord word = memory_.pointer_at(address);
    if (!word.problem.empty()) fail(name, field + " " + word.problem);
    return word.target;
  }

  std::uint64_t code_pointer(std::uint64_t address, const std::string& name, const std::string& field,
                             bool may_be_null) const {
    const std::uint64_t target = pointer(address, name, field);
    if (target == 0 && may_be_null) return 0;
    if (!memory_.is_code(target)) fail(name, field + " points outside the module's code");
    return target;
  }

  DecodedVariable variable(const Record& r, std::size_t offset) const {
    const auto& v = layout_.variable;
    return {r.at<std::uint32_t>(offset + v.variable_id), r.host_word(offset + v.host_owned_a),
            r.host_word(offset + v.host_owned_b), r.at<double>(offset + v.current_value),
            r.at<std::uint64_t>(offset + v.host_owned_tail)};
  }

  void linkage(StaticModule& out, std::uint64_t address) const {
    const auto& l = layout_.linkage;
    const Record r = record(address, l.size, "Linkage");
    DecodedLinkage& linkage = out.linkage;
    linkage.address = address;
    linkage.module_kind = r.at<std::uint32_t>(l.module_kind);
    linkage.load = code_pointer(address + l.load, "Linkage", "load routine", false);
    linkage.unload = code_pointer(address + l.unload, "Linkage", "unload routine", false);
    for (std::size_t i = 0; i < 3; ++i) linkage.zero[i] = r.at<std::uint32_t>(l.zero + 4 * i);
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxGauges) fail("Linkage", "gauge list has no end within " + std::to_string(kMaxGauges) + " entries");
      linkage.gauges.push_back(pointer(address + l.gauges + i * layout_.pointer, "Linkage", "gauge list entry " + std::to_string(i)));
      if (linkage.gauges.back() == 0) break;
    }
    if (linkage.gauges.size() == 1) fail("Linkage", "gauge list is empty");
  }

  void import_table(StaticModule& out, std::uint64_t address) const {
    const auto& e = layout_.import_entry;
    out.import_table_address = address;
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxImports) fail("ImportTable", "has no terminator within " + std::to_string(kMaxImports) + " entries");
      const std::uint64_t at = address + i * e.size;
      const Record r = record(at, e.size, "ImportTable", true);
      out.import_table.push_back({r.at<std::uint32_t>(e.id), pointer(at + e.services, "ImportTable", "entry " + std::to_string(i))});
      if (out.import_table.back().id == 0) break;
    }
  }

  void descriptor(StaticModule& out) const {
    const auto& d = layout_.descriptor;
    const std::uint64_t address = out.linkage.gauges.front();
    const Record r = record(address, d.size, "GaugeDescriptor", true);
    DecodedDescriptor& descriptor = out.descriptor;
    descriptor.address = address;
    descriptor.version = r.at<std::uint32_t>(d.version);
    const std::uint64_t name = pointer(address + d.name, "GaugeDescriptor", "name");
    if (!read_string(name, descriptor.name)) fail("GaugeDescriptor", "name is not a string inside the module");
    const std::string record_name = "gauge \"" + descriptor.name + "\"";
    descriptor.root_cell = pointer(address + d.root_cell, record_name, "root cell");
    static const char* const routines[] = {"gauge_query", "gauge_install", "gauge_init", "gauge_update",
                                           "gauge_generate", "gauge_draw", "gauge_kill"};
    for (std::size_t i = 0; i < 7; ++i)
      descriptor.routines[i] = code_pointer(address + d.query + i * layout_.pointer, record_name, routines[i], false);
    descriptor.zero_after_routines = r.at<std::uint32_t>(d.zero_after_routines);
    descriptor.default_size = r.at<std::uint32_t>(d.default_size);
    for (std::size_t i = 0; i < 10; ++i) descriptor.zero_tail[i] = r.at<std::uint32_t>(d.zero_tail + 4 * i);
  }

  bool read_string(std::uint64_t address, std::string& out) const {
    out.clear();
    for (std::size_t i = 0; i <= kMaxNameLength; ++i) {
      char c = 0;
      if (!memory_.read(address + i, &c, 1)) return false;
      if (c == '\0') return true;
      out += c;
    }
    return false;
  }

  void tree(StaticModule& out) const {
    const std::string record_name = "gauge \"" + out.descriptor.name + "\"";
    const std::uint64_t root = pointer(out.descriptor.root_cell, record_name, "root cell");
    visit(out, root, -1, 0, "root element");
  }

  void visit(StaticModule& out, std::uint64_t address, int parent, int depth, const std::string& where) const {
    const auto& b = layout_.base;
    if (address == 0) fail(where, "is a null pointer");
    if (!memory_.is_writable(address, b.size)) fail(where, "points outside the module's data");
    for (const DecodedElement& seen : out.elements)
      if (seen.address == address) fail(where, "closes a cycle in the element tree");
    if (out.elements.size() == kMaxElements) fail(where, "lies deeper than " + std::to_string(kMaxElements) + " elements");
    std::uint32_t kind = 0;
    memory_.read(address, &kind, 4);
    const std::size_t size = record_size(kind);
    if (size == 0) fail(where, "has unknown element kind " + std::to_string(kind));
    const Record r = record(address, size, where, true);

    const int index = int(out.elements.size());
    out.elements.emplace_back();
    {
      DecodedElement& e = out.elements.back();
      e.address = address;
      e.parent = parent;
      e.depth = depth;
      e.kind = kind;
    }
    const std::string name = describe_decoded_element(out, index);
    DecodedElement e = out.elements.back();
    e.bitmap_id = r.at<std::int32_t>(b.bitmap_id);
    e.placement = r.point(b.placement);
    e.host_owned_a = r.host_word(b.host_owned_a);
    e.host_owned_b = r.host_word(b.host_owned_b);
    e.anchor = r.point(b.anchor);
    e.descriptor = pointer(address + b.descriptor, name, "owning descriptor");
    e.host_owned_c = r.host_word(b.host_owned_c);
    e.children_address = pointer(address + b.children, name, "child list");
    e.failures_address = pointer(address + b.failures, name, "failure list");
    e.paint_flags = r.at<std::uint32_t>(b.paint_flags);
    e.instrument_flags = r.at<std::uint32_t>(b.instrument_flags);
    e.zero = r.at<std::uint32_t>(b.zero);
    failures(e, name);
    kind_fields(e, r, name);
    out.elements[std::size_t(index)] = e;

    if (e.children_address == 0) return;
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxChildren) fail(name, "child list has no end within " + std::to_string(kMaxChildren) + " entries");
      const std::uint64_t child = pointer(e.children_address + i * layout_.pointer, name, "child list entry " + std::to_string(i));
      if (child == 0) break;
      out.elements[std::size_t(index)].children.push_back(int(out.elements.size()));
      visit(out, child, index, depth + 1, "child " + std::to_string(i) + " of " + name);
    }
  }

  std::size_t record_size(std::uint32_t kind) const {
    switch (kind) {
      case kStaticImageElement: return layout_.image.size;
      case kNeedleElement: return layout_.needle.size;
      case kStringElement: return layout_.string.size;
      case kIconElement: return layout_.icon.size;
      case kSpriteElement: return layout_.sprite.size;
      default: return 0;
    }
  }

  void failures(DecodedElement& e, const std::string& name) const {
    if (e.failures_address == 0) return;
    const auto& f = layout_.failure;
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxFailures) fail(name, "failure list has no end within " + std::to_string(kMaxFailures) + " entries");
      std::vector<std::uint8_t> bytes(f.size);
      if (!memory_.read(e.failures_address + i * f.size, bytes.data(), f.size)) fail(name, "failure list runs outside the module");
      const Record r(memory_, 0, std::move(bytes));
      e.failures.push_back({r.at<std::uint32_t>(f.system), r.at<std::uint32_t>(f.response), r.at<std::uint32_t>(f.zero)});
      if (e.failures.back().system == 0 && e.failures.back().response == 0) return;
    }
  }

  DecodedSpriteGroup group(const Record& r, std::size_t offset, const std::string& name, const char* which) const {
    const auto& g = layout_.sprite_group;
    return {variable(r, offset + g.input),
            code_pointer(r.address() + offset + g.input_callback, name, std::string(which) + " input callback", true),
            r.at<double>(offset + g.factor)};
  }

  void kind_fields(DecodedElement& e, const Record& r, const std::string& name) const {
    const std::uint64_t at = r.address();
    switch (e.kind) {
      case kStaticImageElement: {
        const auto& l = layout_.image;
        e.image = DecodedImage{r.host_word(l.host_image_record), r.host_words(l.host_owned, 4)};
        break;
      }
      case kNeedleElement: {
        const auto& l = layout_.needle;
        DecodedNeedle n;
        n.input = variable(r, l.input);
        n.input_callback = code_pointer(at + l.input_callback, name, "input callback", true);
        n.transform_callback = code_pointer(at + l.transform_callback, name, "value transform callback", true);
        n.zero = {r.at<std::uint32_t>(l.zero), r.at<std::uint32_t>(l.zero + 4)};
        n.auxiliary = r.point(l.auxiliary);
        n.scale_length = r.at<std::uint32_t>(l.scale_length);
        n.turn_rate_limit = r.at<std::int32_t>(l.turn_rate_limit);
        n.host_owned = r.host_words(l.host_owned, 25);
        const std::uint64_t scale = pointer(at + l.scale, name, "scale table");
        if (n.scale_length > kMaxScaleLength) fail(name, "scale length " + std::to_string(n.scale_length) + " is too long");
        if (scale == 0 && n.scale_length != 0) fail(name, "scale table is a null pointer");
        const auto& p = layout_.scale_point;
        for (std::uint32_t i = 0; i < n.scale_length; ++i) {
          std::vector<std::uint8_t> bytes(p.size);
          if (!memory_.read(scale + i * p.size, bytes.data(), p.size)) fail(name, "scale table runs outside the module");
          const Record entry(memory_, 0, std::move(bytes));
          n.scale.push_back({entry.point(p.dial), entry.at<double>(p.value), entry.at<double>(p.angle)});
        }
        e.needle = std::move(n);
        break;
      }
      case kSpriteElement: {
        const auto& l = layout_.sprite;
        e.sprite = DecodedSprite{group(r, l.horizontal, name, "horizontal"),
                                 group(r, l.vertical, name, "vertical"),
                                 group(r, l.turn, name, "turn"),
                                 r.at<float>(l.magnification_x),
                                 r.at<float>(l.magnification_y),
                                 r.point(l.window_reference),
                                 r.host_words(l.host_owned, 31)};
        break;
      }
      case kStringElement: {
        const auto& l = layout_.string;
        DecodedString s;
        s.input = variable(r, l.input);
        s.zero_a = r.words(l.zero_a, 23);
        s.transform_callback = code_pointer(at + l.transform_callback, name, "value transform callback", true);
        s.text_buffer = r.host_word(l.text_buffer);
        s.host_owned = r.host_word(l.host_owned);
        s.box_width = r.at<std::int32_t>(l.box_width);
        s.box_height = r.at<std::int32_t>(l.box_height);
        s.zero_b = r.words(l.zero_b, 2);
        s.ink_colour = r.at<std::uint32_t>(l.ink_colour);
        s.paper_colour = r.at<std::uint32_t>(l.paper_colour);
        s.accent_colour = r.at<std::uint32_t>(l.accent_colour);
        s.zero_c = r.words(l.zero_c, 7);
        char face[32];
        for (std::size_t i = 0; i < sizeof face; ++i) face[i] = r.at<char>(l.typeface + i);
        s.typeface.assign(face, strnlen(face, sizeof face));
        s.typeface_weight = r.at<std::uint32_t>(l.typeface_weight);
        s.character_set = r.at<std::uint32_t>(l.character_set);
        s.layout_flags = r.at<std::uint32_t>(l.layout_flags);
        s.character_count = r.at<std::uint32_t>(l.character_count);
        s.zero_d = r.words(l.zero_d, 4);
        e.text = std::move(s);
        break;
      }
      case kIconElement: {
        const auto& l = layout_.icon;
        e.icon = DecodedIcon{variable(r, l.input), code_pointer(at + l.input_callback, name, "input callback", true),
                             r.words(l.zero_a, 5), r.at<std::uint32_t>(l.picture_count), r.words(l.zero_b, 5)};
        break;
      }
      default: break;
    }
  }

  std::vector<DecodedRegion> regions(std::uint64_t address) const {
    const auto& l = layout_.region;
    std::vector<DecodedRegion> out;
    int open = 0;
    for (std::size_t i = 0; i < kMaxRegions; ++i) {
      const std::string name = "mouse region " + std::to_string(i);
      const std::uint64_t at = address + i * l.size;
      const Record r = record(at, l.size, name);
      DecodedRegion region;
      region.kind = r.at<std::uint32_t>(l.kind);
      region.box = {r.at<std::int32_t>(l.box), r.at<std::int32_t>(l.box + 4), r.at<std::int32_t>(l.box + 8),
                    r.at<std::int32_t>(l.box + 12)};
      region.cursor = r.at<std::int32_t>(l.cursor);
      region.help_text = r.at<std::uint32_t>(l.help_text);
      region.event_flags = r.at<std::uint32_t>(l.event_flags);
      region.key_event = r.at<std::uint32_t>(l.key_event);
      region.handler = code_pointer(at + l.handler, name, "handler", true);
      region.zero = r.at<std::uint32_t>(l.zero);
      out.push_back(region);
      switch (region.kind) {
        case kRegionListEnd:
          if (open != 0) fail(name, "ends the list with " + std::to_string(open) + " parent(s) open");
          return out;
        case kRegionParent: ++open; break;
        case kRegionParentEnd:
          if (open == 0) fail(name, "closes a parent that was never opened");
          --open;
          break;
        case kRegionChild:
          if (open == 0) fail(name, "is a child outside any parent");
          break;
        default: fail(name, "has unknown region kind " + std::to_string(region.kind));
      }
    }
    fail("mouse region list", "has no list end within " + std::to_string(kMaxRegions) + " records");
  }

 private:
  const ModuleMemory& memory_;
  const RecordLayout& layout_;
  const std::string& path_;
};

}  // namespace

std::string describe_decoded_element(const StaticModule& module, int index) {
  const DecodedElement& e = module.elements[std::size_t(index)];
  std::string text = "element " + std::to_string(index) + " (" + element_kind_name(e.kind);
  if (e.parent >= 0) text += ", under element " + std::to_string(e.parent);
  return text + ")";
}

StaticModule decode_records(const ModuleMemory& memory, std::uint64_t linkage, std::uint64_t import_table,
                            const std::string& path) {
  const Decoder decoder(memory, path);
  StaticModule out;
  out.path = path;
  out.pointer_size = memory.pointer_size();
  decoder.import_table(out, import_table);
  decoder.linkage(out, linkage);
  decoder.descriptor(out);
  decoder.tree(out);
  return out;
}

std::vector<DecodedRegion> decode_region_list(const ModuleMemory& memory, std::uint64_t address, const std::string& path) {
  return Decoder(memory, path).regions(address);
}

StaticModule decode_module_file(const ModuleFile& file) {
  std::uint64_t linkage = 0, import_table = 0;
  const auto exports = file.exports();
  for (const auto& [name, target] : {std::pair<const char*, std::uint64_t*>{"Linkage", &linkage}, {"ImportTable", &import_table}}) {
    const auto it = std::find_if(exports.begin(), exports.end(), [&](const ModuleExport& e) { return e.name == name; });
    if (it == exports.end()) throw ModuleError(file.path(), name, "is not exported: the file is not a gauge module");
    if (!it->is_data) throw ModuleError(file.path(), name, "is exported as code, not as a data record");
    *target = it->address;
  }
  StaticModule out = decode_records(file, linkage, import_table, file.path());

  const RegionSearch search = find_region_list(file, out);
  out.regions_source = search.explanation;
  if (search.address) {
    out.regions = decode_region_list(file, *search.address, file.path());
    out.regions_address = *search.address;
  }

  for (const auto& [id, bytes] : file.bitmap_bytes()) {
    try {
      out.bitmaps.emplace(id, file.bitmaps_have_file_header() ? decode_bmp_file(bytes) : decode_dib(bytes));
    } catch (const std::exception& e) {
      throw ModuleError(file.path(), "bitmap " + std::to_string(id), e.what());
    }
  }
  return out;
}
