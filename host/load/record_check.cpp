/*
 * Decodes a module's records and tests them against the host's rules, throwing a ModuleError at
 * the first breach. Decoding comes first because the rules read only the decoded StaticModule.
 * They run from module-wide facts to the root element and then through each element in turn.
 * Bitmaps are matched in a separate call, since they reach this code as a map of their own, and
 * the services entry's address is computed from the same search that the rules use.
 */
#include "host/load/record_check.h"

#include <cmath>

#include "host/inspect/element_kinds.h"
#include "host/inspect/module_error.h"
#include "host/inspect/record_limits.h"

namespace {

// Keeps a reference to the records, so they must outlive it; both uses here are temporaries that
// end within one statement.
class Rules {
 public:
  explicit Rules(const StaticModule& m) : m_(m) {}

  [[noreturn]] void fail(const std::string& record, const std::string& problem) const {
    throw ModuleError(m_.path, record, problem);
  }

  void check() const {
    if (services_entry() < 0) fail("ImportTable", "requests no panel services (no entry 0x0F)");
    const std::uint32_t module_kind = m_.linkage.word(kLinkageLayout.module_kind);
    if (module_kind != kModuleKind)
      fail("Linkage", "has module kind " + std::to_string(module_kind) + ", not " + std::to_string(kModuleKind));
    // The list keeps its terminator, so a size of 2 means one gauge and a size of 3 is refused.
    const std::size_t gauges = m_.gauges.size() - 1;  // without the closing null
    if (gauges > 1) fail("Linkage", "gauge list holds " + std::to_string(gauges) + " gauges; a module holds one");
    const std::uint32_t version = m_.descriptor.word(kDescriptorLayout.version);
    if (version != kDescriptorVersion)
      fail("GaugeDescriptor", "has version " + std::to_string(version) + ", not " + std::to_string(kDescriptorVersion));
    const DecodedElement& root = m_.elements.front();
    if (root.kind() != kStaticImageElement)
      fail("root element",
           "is a " + std::string(element_kind_name(root.kind())) + ", not the static image of the gauge background");
    for (std::size_t i = 0; i < m_.elements.size(); ++i) element(m_.elements[i], describe_decoded_element(m_, int(i)));
  }

  // Gives the index of the first matching entry when several share the id, and -1 when none does;
  // check turns -1 into an error.
  int services_entry() const {
    for (std::size_t i = 0; i < m_.import_table.size(); ++i)
      if (m_.import_table[i].word(kImportEntryLayout.id) == kServicesImportId) return int(i);
    return -1;
  }

 private:
  // Every point and box of the record, its embedded records' included, lies within the host's bound.
  void coordinates(const DecodedRecord& r, const std::string& name) const {
    // Comparing against both bounds avoids negating the value, which would overflow for INT32_MIN.
    // The bounds themselves are allowed.
    const auto beyond = [](std::int32_t v) { return v < -kMaxCoordinate || v > kMaxCoordinate; };
    for (const Field* field : r.layout().fields) {
      bool out = false;
      // Embedded records recurse under the outer element's name, so an error names the element and
      // the innermost field.
      if (field->kind == FieldKind::Record)
        for (std::size_t i = 0; i < field->count; ++i) coordinates(r.record(*field, i), name);
      if (field->kind == FieldKind::Point) out = beyond(r.point(*field).x) || beyond(r.point(*field).y);
      if (field->kind == FieldKind::Box) {
        const PixelBox b = r.box(*field);
        out = beyond(b.x) || beyond(b.y) || beyond(b.width) || beyond(b.height);
      }
      if (out) fail(name, std::string(field->name) + " lies beyond " + std::to_string(kMaxCoordinate) + " pixels");
    }
  }

  // Scale points are kept beside the element's record, not among its fields, so their coordinates
  // need a pass of their own. The remaining rules depend on the element's kind.
  void element(const DecodedElement& e, const std::string& name) const {
    coordinates(e.record, name);
    for (const DecodedRecord& point : e.scale) coordinates(point, name);
    if (e.record.address(kElementBaseLayout.descriptor) != m_.descriptor.address())
      fail(name, "names another gauge descriptor as its owner");
    if (e.kind() == kNeedleElement) {
      if (e.scale.empty()) fail(name, "scale table is empty");
      for (std::size_t i = 0; i < e.scale.size(); ++i) {
        const double value = e.scale[i].real(kScalePointLayout.value);
        // Must precede the order test: a NaN compares false with everything and would slip through
        // it. Infinities are refused here too.
        if (!std::isfinite(value)) fail(name, "scale entry " + std::to_string(i) + " has a value that is not a number");
        // Equal neighbours pass: 0, 10, 10, 20 is accepted, while 0, 10, 5 fails at entry 2.
        if (i > 0 && value < e.scale[i - 1].real(kScalePointLayout.value)) fail(name, "scale table is not in ascending order");
      }
    }
    if (e.kind() == kStringElement) {
      const std::uint32_t count = e.record.word(kStringLayout.character_count);
      if (count == 0 || count > kMaxTextLength) fail(name, "character count is out of range");
    }
    if (e.kind() == kIconElement) {
      const std::uint32_t count = e.record.word(kIconLayout.picture_count);
      if (count == 0 || count > kMaxPictures) fail(name, "picture count is out of range");
    }
  }

  const StaticModule& m_;
};

}  // namespace

StaticModule check_module_records(const ModuleMemory& memory, ModuleAddress linkage, ModuleAddress import_table,
                                  const std::string& path) {
  StaticModule records = decode_records(memory, linkage, import_table, path);
  check_record_rules(records);
  return records;
}

void check_record_rules(const StaticModule& records) { Rules(records).check(); }

void check_module_bitmaps(const StaticModule& records, const std::map<std::int32_t, Bitmap>& bitmaps) {
  for (std::size_t i = 0; i < records.elements.size(); ++i) {
    const DecodedElement& e = records.elements[i];
    const std::int32_t bitmap_id = e.record.signed_word(kElementBaseLayout.bitmap_id);
    // Wide ids: a bitmap id near the top of its range plus a picture's step leaves the range, and the bitmap is missing.
    std::vector<std::int64_t> needed;
    // A string element with bitmap id -1 needs no bitmap; for other kinds -1 is looked up like any
    // other id.
    if (e.kind() != kStringElement || bitmap_id != -1) needed.push_back(bitmap_id);
    if (e.kind() == kSpriteElement) needed.push_back(std::int64_t(bitmap_id) + 3);  // the window
    // Picture p is 3 * p above the first: id 100 with four pictures needs 100, 103, 106 and 109.
    // The kMaxPictures test bounds the loop even if the count was not checked beforehand.
    if (e.kind() == kIconElement)
      for (std::uint32_t p = 1; p < e.record.word(kIconLayout.picture_count) && p < kMaxPictures; ++p)
        needed.push_back(std::int64_t(bitmap_id) + 3 * std::int64_t(p));
    // The range test comes before the cast, which could otherwise turn an id past INT32_MAX into a
    // different one that exists.
    for (std::int64_t id : needed)
      if (id < INT32_MIN || id > INT32_MAX || bitmaps.find(std::int32_t(id)) == bitmaps.end())
        throw ModuleError(records.path, describe_decoded_element(records, int(i)),
                          "needs bitmap " + std::to_string(id) + ", which the module lacks");
  }
}

// Call only with records that passed check_record_rules: the index is used unchecked, and -1 would
// give an address outside the table. The entry size follows the module's pointer width, not the
// host's.
ModuleAddress services_entry_address(const StaticModule& records) {
  const int index = Rules(records).services_entry();
  const std::size_t width = records.pointer_size;
  return records.import_table_address + std::size_t(index) * kImportEntryLayout.size.bytes(width);
}
