#include "host/inspect/static_module.h"

#include <algorithm>
#include <vector>

#include "host/inspect/element_kinds.h"
#include "host/inspect/module_error.h"
#include "host/inspect/record_limits.h"
#include "host/inspect/record_view.h"

namespace {

constexpr const char* kRoutineNames[] = {"gauge_query", "gauge_install", "gauge_init", "gauge_update",
                                         "gauge_generate", "gauge_draw", "gauge_kill"};

class Decoder {
 public:
  Decoder(const ModuleMemory& memory, const std::string& path) : memory_(memory), path_(path) {}

  [[noreturn]] void fail(const std::string& record, const std::string& problem) const {
    throw ModuleError(path_, record, problem);
  }

  // A record known to lie wholly in the module (in its writable data, when the host fills fields of it).
  RecordView record(ModuleAddress address, const RecordSize& size, const std::string& name,
                    bool writable = false) const {
    std::vector<std::uint8_t> scratch(size.bytes(memory_.pointer_size()));
    if (!memory_.read(address, scratch.data(), scratch.size())) fail(name, "lies outside the module's image");
    if (writable && !memory_.is_writable(address, scratch.size())) fail(name, "lies outside the module's data");
    return RecordView(memory_, address);
  }

  ModuleAddress pointer(const RecordView& r, const Field& field, const std::string& name, const std::string& what,
                        std::size_t index = 0) const {
    const PointerWord word = r.pointer(field, index);
    if (!word.problem.empty()) fail(name, what + " " + word.problem);
    return word.target;
  }

  ModuleAddress code(const RecordView& r, const Field& field, const std::string& name, const std::string& what,
                     bool may_be_null) const {
    const ModuleAddress target = pointer(r, field, name, what);
    if (target == 0 && may_be_null) return 0;
    if (!memory_.is_code(target)) fail(name, what + " points outside the module's code");
    return target;
  }

  static DecodedVariable variable(const RecordView& v) {
    const auto& l = kVariableLayout;
    std::uint64_t tail = 0;
    v.read_bytes(v.address_of(l.host_owned_tail), &tail, sizeof tail, l.host_owned_tail.name);
    return {v.word(l.variable_id), v.host_word(l.host_owned_a), v.host_word(l.host_owned_b), v.real(l.current_value),
            tail};
  }

  static std::vector<std::uint32_t> words(const RecordView& r, const Field& field) {
    std::vector<std::uint32_t> out(field.count);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = r.word(field, i);
    return out;
  }

  static std::vector<std::uint64_t> host_words(const RecordView& r, const Field& field) {
    std::vector<std::uint64_t> out(field.count);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = r.host_word(field, i);
    return out;
  }

  void linkage(StaticModule& out, ModuleAddress address) const {
    const auto& l = kLinkageLayout;
    const RecordView r = record(address, l.size, "Linkage");
    DecodedLinkage& linkage = out.linkage;
    linkage.address = address;
    linkage.module_kind = r.word(l.module_kind);
    linkage.load = code(r, l.load, "Linkage", "load routine", false);
    linkage.unload = code(r, l.unload, "Linkage", "unload routine", false);
    for (std::size_t i = 0; i < linkage.zero.size(); ++i) linkage.zero[i] = r.word(l.zero, i);
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxGauges) fail("Linkage", "gauge list has no end within " + std::to_string(kMaxGauges) + " entries");
      linkage.gauges.push_back(pointer(r, l.gauges, "Linkage", "gauge list entry " + std::to_string(i), i));
      if (linkage.gauges.back() == 0) break;
    }
    if (linkage.gauges.size() == 1) fail("Linkage", "gauge list is empty");
  }

  void import_table(StaticModule& out, ModuleAddress address) const {
    const auto& e = kImportEntryLayout;
    out.import_table_address = address;
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxImports) fail("ImportTable", "has no terminator within " + std::to_string(kMaxImports) + " entries");
      const RecordView entry = record(RecordView(memory_, address).next(e.size, i).address(), e.size, "ImportTable", true);
      out.import_table.push_back({entry.word(e.id), pointer(entry, e.services, "ImportTable", "entry " + std::to_string(i))});
      if (out.import_table.back().id == 0) break;
    }
  }

  void descriptor(StaticModule& out) const {
    const auto& d = kDescriptorLayout;
    const ModuleAddress address = out.linkage.gauges.front();
    const RecordView r = record(address, d.size, "GaugeDescriptor", true);
    DecodedDescriptor& descriptor = out.descriptor;
    descriptor.address = address;
    descriptor.version = r.word(d.version);
    const ModuleAddress name = pointer(r, d.name, "GaugeDescriptor", "name");
    if (!read_string(name, descriptor.name)) fail("GaugeDescriptor", "name is not a string inside the module");
    const std::string record_name = "gauge \"" + descriptor.name + "\"";
    descriptor.root_cell = pointer(r, d.root_cell, record_name, "root cell");
    const Field* routines[] = {&d.query, &d.install, &d.init, &d.update, &d.generate, &d.draw, &d.kill};
    for (std::size_t i = 0; i < std::size(routines); ++i)
      descriptor.routines[i] = code(r, *routines[i], record_name, kRoutineNames[i], false);
    descriptor.zero_after_routines = r.word(d.zero_after_routines);
    descriptor.default_size = r.word(d.default_size);
    for (std::size_t i = 0; i < descriptor.zero_tail.size(); ++i) descriptor.zero_tail[i] = r.word(d.zero_tail, i);
  }

  bool read_string(ModuleAddress address, std::string& out) const {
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
    const PointerWord root = memory_.pointer_at(out.descriptor.root_cell);
    if (!root.problem.empty()) fail(record_name, "root cell " + root.problem);
    visit(out, root.target, -1, 0, "root element");
  }

  void visit(StaticModule& out, ModuleAddress address, int parent, int depth, const std::string& where) const {
    const auto& b = kElementBaseLayout;
    if (address == 0) fail(where, "is a null pointer");
    if (!memory_.is_writable(address, b.size.bytes(memory_.pointer_size()))) fail(where, "points outside the module's data");
    for (const DecodedElement& seen : out.elements)
      if (seen.address == address) fail(where, "closes a cycle in the element tree");
    if (out.elements.size() == kMaxElements) fail(where, "lies deeper than " + std::to_string(kMaxElements) + " elements");
    const std::uint32_t kind = RecordView(memory_, address).word(b.kind);
    const RecordSize* size = element_record_size(kind);
    if (size == nullptr) fail(where, "has unknown element kind " + std::to_string(kind));
    const RecordView r = record(address, *size, where, true);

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
    e.bitmap_id = r.signed_word(b.bitmap_id);
    e.placement = r.point(b.placement);
    e.host_owned_a = r.host_word(b.host_owned_a);
    e.host_owned_b = r.host_word(b.host_owned_b);
    e.anchor = r.point(b.anchor);
    e.descriptor = pointer(r, b.descriptor, name, "owning descriptor");
    e.host_owned_c = r.host_word(b.host_owned_c);
    e.children_address = pointer(r, b.children, name, "child list");
    e.failures_address = pointer(r, b.failures, name, "failure list");
    e.paint_flags = r.word(b.paint_flags);
    e.instrument_flags = r.word(b.instrument_flags);
    e.zero = r.word(b.zero);
    failures(e, name);
    kind_fields(e, r, name);
    out.elements[std::size_t(index)] = e;

    if (e.children_address == 0) return;
    const RecordView children(memory_, e.children_address);
    const Field child_entry{.name = "child list entry", .kind = FieldKind::Pointer, .at32 = 0, .at64 = 0};
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxChildren) fail(name, "child list has no end within " + std::to_string(kMaxChildren) + " entries");
      const ModuleAddress child = pointer(children, child_entry, name, "child list entry " + std::to_string(i), i);
      if (child == 0) break;
      out.elements[std::size_t(index)].children.push_back(int(out.elements.size()));
      visit(out, child, index, depth + 1, "child " + std::to_string(i) + " of " + name);
    }
  }

  void failures(DecodedElement& e, const std::string& name) const {
    if (e.failures_address == 0) return;
    const auto& f = kFailureLayout;
    const RecordView list(memory_, e.failures_address);
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxFailures) fail(name, "failure list has no end within " + std::to_string(kMaxFailures) + " entries");
      const RecordView entry = list.next(f.size, i);
      std::vector<std::uint8_t> scratch(f.size.bytes(memory_.pointer_size()));
      if (!memory_.read(entry.address(), scratch.data(), scratch.size())) fail(name, "failure list runs outside the module");
      e.failures.push_back({entry.word(f.system), entry.word(f.response), entry.word(f.zero)});
      if (e.failures.back().system == 0 && e.failures.back().response == 0) return;
    }
  }

  DecodedSpriteGroup group(const RecordView& g, const std::string& name, const char* which) const {
    const auto& l = kSpriteGroupLayout;
    return {variable(g.record(l.input)), code(g, l.input_callback, name, std::string(which) + " input callback", true),
            g.real(l.factor)};
  }

  void kind_fields(DecodedElement& e, const RecordView& r, const std::string& name) const {
    switch (e.kind) {
      case kStaticImageElement: {
        const auto& l = kStaticImageLayout;
        e.image = DecodedImage{r.host_word(l.host_image_record), host_words(r, l.host_owned)};
        break;
      }
      case kNeedleElement: {
        const auto& l = kNeedleLayout;
        DecodedNeedle n;
        n.input = variable(r.record(l.input));
        n.input_callback = code(r, l.input_callback, name, "input callback", true);
        n.transform_callback = code(r, l.transform_callback, name, "value transform callback", true);
        n.zero = {r.word(l.zero, 0), r.word(l.zero, 1)};
        n.auxiliary = r.point(l.auxiliary);
        n.scale_length = r.word(l.scale_length);
        n.turn_rate_limit = r.signed_word(l.turn_rate_limit);
        n.host_owned = host_words(r, l.host_owned);
        const ModuleAddress scale = pointer(r, l.scale, name, "scale table");
        if (n.scale_length > kMaxScaleLength) fail(name, "scale length " + std::to_string(n.scale_length) + " is too long");
        if (scale == 0 && n.scale_length != 0) fail(name, "scale table is a null pointer");
        const auto& p = kScalePointLayout;
        const RecordView table(memory_, scale);
        std::vector<std::uint8_t> scratch(p.size.bytes(memory_.pointer_size()));
        for (std::uint32_t i = 0; i < n.scale_length; ++i) {
          const RecordView entry = table.next(p.size, i);
          if (!memory_.read(entry.address(), scratch.data(), scratch.size())) fail(name, "scale table runs outside the module");
          n.scale.push_back({entry.point(p.dial), entry.real(p.value), entry.real(p.angle)});
        }
        e.needle = std::move(n);
        break;
      }
      case kSpriteElement: {
        const auto& l = kSpriteLayout;
        e.sprite = DecodedSprite{group(r.record(l.horizontal), name, "horizontal"),
                                 group(r.record(l.vertical), name, "vertical"),
                                 group(r.record(l.turn), name, "turn"),
                                 r.real32(l.magnification_x),
                                 r.real32(l.magnification_y),
                                 r.point(l.window_reference),
                                 host_words(r, l.host_owned)};
        break;
      }
      case kStringElement: {
        const auto& l = kStringLayout;
        DecodedString s;
        s.input = variable(r.record(l.input));
        s.zero_a = words(r, l.zero_a);
        s.transform_callback = code(r, l.transform_callback, name, "value transform callback", true);
        s.text_buffer = r.host_word(l.text_buffer);
        s.host_owned = r.host_word(l.host_owned);
        s.box_width = r.signed_word(l.box_width);
        s.box_height = r.signed_word(l.box_height);
        s.zero_b = words(r, l.zero_b);
        s.ink_colour = r.word(l.ink_colour);
        s.paper_colour = r.word(l.paper_colour);
        s.accent_colour = r.word(l.accent_colour);
        s.zero_c = words(r, l.zero_c);
        s.typeface = r.text(l.typeface);
        s.typeface_weight = r.word(l.typeface_weight);
        s.character_set = r.word(l.character_set);
        s.layout_flags = r.word(l.layout_flags);
        s.character_count = r.word(l.character_count);
        s.zero_d = words(r, l.zero_d);
        e.text = std::move(s);
        break;
      }
      case kIconElement: {
        const auto& l = kIconLayout;
        e.icon = DecodedIcon{variable(r.record(l.input)), code(r, l.input_callback, name, "input callback", true),
                             words(r, l.zero_a), r.word(l.picture_count), words(r, l.zero_b)};
        break;
      }
      default: break;
    }
  }

  std::vector<DecodedRegion> regions(ModuleAddress address) const {
    const auto& l = kRegionLayout;
    std::vector<DecodedRegion> out;
    int open = 0;
    const RecordView list(memory_, address);
    for (std::size_t i = 0; i < kMaxRegions; ++i) {
      const std::string name = "mouse region " + std::to_string(i);
      const RecordView r = record(list.next(l.size, i).address(), l.size, name);
      DecodedRegion region;
      region.kind = r.word(l.kind);
      region.box = r.box(l.box);
      region.cursor = r.signed_word(l.cursor);
      region.help_text = r.word(l.help_text);
      region.event_flags = r.word(l.event_flags);
      region.key_event = r.word(l.key_event);
      region.handler = code(r, l.handler, name, "handler", true);
      region.zero = r.word(l.zero);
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
  const std::string& path_;
};

}  // namespace

std::string describe_decoded_element(const StaticModule& module, int index) {
  const DecodedElement& e = module.elements[std::size_t(index)];
  std::string text = "element " + std::to_string(index) + " (" + element_kind_name(e.kind);
  if (e.parent >= 0) text += ", under element " + std::to_string(e.parent);
  return text + ")";
}

StaticModule decode_records(const ModuleMemory& memory, ModuleAddress linkage, ModuleAddress import_table,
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

std::vector<DecodedRegion> decode_region_list(const ModuleMemory& memory, ModuleAddress address, const std::string& path) {
  return Decoder(memory, path).regions(address);
}
