/*
 * Turns the records in a module's memory into a StaticModule, stopping with a ModuleError at the
 * first that breaks a rule. Decoding takes the import table, the linkage, the descriptor of the
 * first gauge listed there, then the element tree. The last three must keep that order: the
 * descriptor's address comes from the gauge list, and the tree needs the descriptor's root cell
 * and the gauge name. Region lists are decoded separately, from an address the caller supplies.
 */
#include "host/inspect/static_module.h"

#include <algorithm>
#include <vector>

#include "host/inspect/element_kinds.h"
#include "host/inspect/module_error.h"
#include "host/inspect/record_limits.h"
#include "host/inspect/record_view.h"

namespace {

std::string element_name(int index, std::uint32_t kind, int parent) {
  std::string text = "element " + std::to_string(index) + " (" + element_kind_name(kind);
  if (parent >= 0) text += ", under element " + std::to_string(parent);
  return text + ")";
}

class Decoder {
 public:
  Decoder(const ModuleMemory& memory, const std::string& path) : memory_(memory), path_(path) {}

  [[noreturn]] void fail(const std::string& record, const std::string& problem) const {
    throw ModuleError(path_, record, problem);
  }

  // A record known to lie wholly in the module (in its writable data, when the
  // host fills fields of it), every pointer in it checked.
  DecodedRecord record(ModuleAddress address, const RecordLayout& layout, const std::string& name,
                       bool writable = false) const {
    const std::size_t bytes = layout.bytes(memory_.pointer_size());
    // The bytes read here are discarded: the read proves that the whole record is present, so a
    // truncated one is reported by name before its fields are decoded.
    std::vector<std::uint8_t> scratch(bytes);
    if (!memory_.read(address, scratch.data(), bytes)) fail(name, "lies outside the module's image");
    if (writable && !memory_.is_writable(address, bytes)) fail(name, "lies outside the module's data");
    return read_record(memory_, address, layout,
                       [&](const std::string& field, const std::string& problem) { fail(name, field + " " + problem); });
  }

  // A routine the host will call: never null.
  void require_code(const DecodedRecord& r, const Field& field, const std::string& name) const {
    if (r.address(field) == 0) fail(name, std::string(field.name) + " points outside the module's code");
  }

  // Serves single pointer words outside a decoded record, such as list entries and the root cell,
  // turning a reported problem into a ModuleError. Callers take a target of 0 as a list end or
  // refuse it.
  ModuleAddress pointer(ModuleAddress at, const std::string& name, const std::string& what) const {
    const PointerWord word = memory_.pointer_at(at);
    if (!word.problem.empty()) fail(name, what + " " + word.problem);
    return word.target;
  }

  void linkage(StaticModule& out, ModuleAddress address) const {
    const auto& l = kLinkageLayout;
    out.linkage = record(address, layout_of<Linkage>(), "Linkage");
    require_code(out.linkage, l.load, "Linkage");
    require_code(out.linkage, l.unload, "Linkage");
    // The list runs on to its null, which may lie past the record's own two entries.
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxGauges) fail("Linkage", "gauge list has no end within " + std::to_string(kMaxGauges) + " entries");
      const ModuleAddress at = address + l.gauges.at(memory_.pointer_size()) + i * memory_.pointer_size();
      out.gauges.push_back(pointer(at, "Linkage", "gauge list entry " + std::to_string(i)));
      if (out.gauges.back() == 0) break;
    }
    // The closing null is stored too, so a size of 1 means no gauge at all; descriptor relies on
    // this check when it takes the front entry.
    if (out.gauges.size() == 1) fail("Linkage", "gauge list is empty");
  }

  void import_table(StaticModule& out, ModuleAddress address) const {
    const RecordLayout& entry = layout_of<ImportEntry>();
    out.import_table_address = address;
    // The bound counts the terminator, an entry whose id is 0, which stays in the table: with
    // kMaxImports at 16, at most 15 imports fit before it.
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxImports) fail("ImportTable", "has no terminator within " + std::to_string(kMaxImports) + " entries");
      out.import_table.push_back(record(address + i * entry.bytes(memory_.pointer_size()), entry, "ImportTable", true));
      if (out.import_table.back().word(kImportEntryLayout.id) == 0) break;
    }
  }

  void descriptor(StaticModule& out) const {
    const auto& d = kDescriptorLayout;
    out.descriptor = record(out.gauges.front(), layout_of<GaugeDescriptor>(), "GaugeDescriptor", true);
    if (!read_string(out.descriptor.address(d.name), out.gauge_name))
      fail("GaugeDescriptor", "name is not a string inside the module");
    const std::string record_name = "gauge \"" + out.gauge_name + "\"";
    for (const Field* routine : {&d.query, &d.install, &d.init, &d.update, &d.generate, &d.draw, &d.kill})
      require_code(out.descriptor, *routine, record_name);
  }

  // Goes byte by byte because the length is unknown and a short string may end just where the
  // memory does. The inclusive bound leaves room for the NUL: 256 characters are accepted, a 257th
  // gives false.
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
    const std::string record_name = "gauge \"" + out.gauge_name + "\"";
    // The descriptor points at a cell and the cell holds the root's address, so two pointers are
    // followed.
    const ModuleAddress root = pointer(out.descriptor.address(kDescriptorLayout.root_cell), record_name, "root cell");
    visit(out, root, -1, 0, "root element");
  }

  // Stores an element before its children, so indices run depth first: a root with children A and
  // B, where A has child C, gives root 0, A 1, C 2, B 3, and the root's child list is 1, 3.
  void visit(StaticModule& out, ModuleAddress address, int parent, int depth, const std::string& where) const {
    const auto& b = kElementBaseLayout;
    if (address == 0) fail(where, "is a null pointer");
    // Covers only the part common to all kinds, enough to read the kind word; record() below
    // checks the full size of that kind's layout.
    if (!memory_.is_writable(address, b.size.bytes(memory_.pointer_size()))) fail(where, "points outside the module's data");
    // Also refuses an element listed twice, under one parent or two, so no address is decoded a
    // second time.
    for (const DecodedElement& seen : out.elements)
      if (seen.address() == address) fail(where, "closes a cycle in the element tree");
    if (out.elements.size() == kMaxElements) fail(where, "lies deeper than " + std::to_string(kMaxElements) + " elements");
    const std::uint32_t kind = RecordView(memory_, address).word(b.kind);
    const RecordLayout* layout = element_record_layout(kind);
    if (layout == nullptr) fail(where, "has unknown element kind " + std::to_string(kind));

    const int index = int(out.elements.size());
    const std::string name = element_name(index, kind, parent);
    DecodedElement e{.record = record(address, *layout, name, true), .parent = parent, .depth = depth};
    failures(e, name);
    if (kind == kNeedleElement) scale(e, name);
    const ModuleAddress children = e.record.address(b.children);
    out.elements.push_back(std::move(e));

    if (children == 0) return;
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxChildren) fail(name, "child list has no end within " + std::to_string(kMaxChildren) + " entries");
      const ModuleAddress child =
          pointer(children + i * memory_.pointer_size(), name, "child list entry " + std::to_string(i));
      if (child == 0) break;
      // The child's index is the current size, since visit either stores it there or throws. The
      // parent is looked up by index each time because the recursion may grow the vector and move
      // its elements.
      out.elements[std::size_t(index)].children.push_back(int(out.elements.size()));
      visit(out, child, index, depth + 1, "child " + std::to_string(i) + " of " + name);
    }
  }

  void failures(DecodedElement& e, const std::string& name) const {
    const ModuleAddress list = e.record.address(kElementBaseLayout.failures);
    if (list == 0) return;
    const RecordLayout& entry = layout_of<FailureEntry>();
    for (std::size_t i = 0;; ++i) {
      if (i == kMaxFailures) fail(name, "failure list has no end within " + std::to_string(kMaxFailures) + " entries");
      const ModuleAddress at = list + i * entry.bytes(memory_.pointer_size());
      std::vector<std::uint8_t> scratch(entry.bytes(memory_.pointer_size()));
      if (!memory_.read(at, scratch.data(), scratch.size())) fail(name, "failure list runs outside the module");
      e.failures.push_back(record(at, entry, name));
      const DecodedRecord& f = e.failures.back();
      // Both words must be 0 to end the list, and that entry is kept as its last item; an entry
      // with just one of them 0 does not end it.
      if (f.word(kFailureLayout.system) == 0 && f.word(kFailureLayout.response) == 0) return;
    }
  }

  void scale(DecodedElement& e, const std::string& name) const {
    const auto& l = kNeedleLayout;
    const std::uint32_t length = e.record.word(l.scale_length);
    const ModuleAddress table = e.record.address(l.scale);
    // Bounded before the loop, which trusts this count alone. A null table passes only with length
    // 0, when nothing is read from it.
    if (length > kMaxScaleLength) fail(name, "scale length " + std::to_string(length) + " is too long");
    if (table == 0 && length != 0) fail(name, "scale table is a null pointer");
    const RecordLayout& point = layout_of<ScalePoint>();
    std::vector<std::uint8_t> scratch(point.bytes(memory_.pointer_size()));
    for (std::uint32_t i = 0; i < length; ++i) {
      const ModuleAddress at = table + i * scratch.size();
      if (!memory_.read(at, scratch.data(), scratch.size())) fail(name, "scale table runs outside the module");
      e.scale.push_back(record(at, point, name));
    }
  }

  std::vector<DecodedRecord> regions(ModuleAddress address) const {
    const auto& l = kRegionLayout;
    const RecordLayout& layout = layout_of<MouseRegion>();
    std::vector<DecodedRecord> out;
    // Counts the parents not yet closed. The kinds parent, parent, child, parent end, parent end
    // take it through 1, 2, 2, 1, 0, and the list end is accepted only at 0.
    int open = 0;
    for (std::size_t i = 0; i < kMaxRegions; ++i) {
      const std::string name = "mouse region " + std::to_string(i);
      out.push_back(record(address + i * layout.bytes(memory_.pointer_size()), layout, name));
      const PixelBox box = out.back().box(l.box);
      // A value that bounded changes lies past the limit: x = 1048577 would become 1048576, so the
      // record is refused. A negative width within the limit passes here.
      if (bounded(box).x != box.x || bounded(box).y != box.y || bounded(box).width != box.width ||
          bounded(box).height != box.height)
        fail(name, "box lies beyond " + std::to_string(kMaxCoordinate) + " pixels");
      switch (const std::uint32_t kind = out.back().word(l.kind)) {
        case kRegionListEnd:
          if (open != 0) fail(name, "ends the list with " + std::to_string(open) + " parent(s) open");
          // The list end is part of the result, so a list without regions comes back as one
          // record.
          return out;
        case kRegionParent: ++open; break;
        case kRegionParentEnd:
          if (open == 0) fail(name, "closes a parent that was never opened");
          --open;
          break;
        case kRegionChild:
          if (open == 0) fail(name, "is a child outside any parent");
          break;
        default: fail(name, "has unknown region kind " + std::to_string(kind));
      }
    }
    fail("mouse region list", "has no list end within " + std::to_string(kMaxRegions) + " records");
  }

 private:
  const ModuleMemory& memory_;
  const std::string& path_;
};

}  // namespace

// The index must be that of an element in the module. The wording is the one decoding errors use
// for the same element.
std::string describe_decoded_element(const StaticModule& module, int index) {
  const DecodedElement& e = module.elements[std::size_t(index)];
  return element_name(index, e.kind(), e.parent);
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

std::vector<DecodedRecord> decode_region_list(const ModuleMemory& memory, ModuleAddress address,
                                              const std::string& path) {
  return Decoder(memory, path).regions(address);
}
