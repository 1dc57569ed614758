// A module's records as JSON, walked field by field by their layout tables:
// each field under its table name (spaces and hyphens as underscores), its
// value read by its kind. Pointers are shown by what lies behind them, never by
// address.
#include "host/json/module_json.h"

#include <functional>

#include "host/inspect/element_kinds.h"
#include "host/inspect/record_limits.h"
#include "host/inspect/windows_text.h"
#include "host/json/hex_word.h"

namespace {

// What a pointer item leads to, by its field: JSON for what lies behind it, or null for a default.
using Behind = std::function<Json(const Field& field, ModuleAddress target)>;

std::string json_key(const char* name) {
  std::string key(name);
  for (char& c : key)
    if (c == ' ' || c == '-') c = '_';
  return key;
}

// Declared ahead because a nested record recurses from item_json back into it. `leave_out` is
// compared by address, so it must point at the layout's own Field, not at a copy.
Json record_json(const DecodedRecord& record, const Behind& behind, const Field* leave_out = nullptr);

// `index` picks one of a repeated field's items; the float, double, point, box and text cases take
// no index and read the field as one value.
Json item_json(const DecodedRecord& r, const Field& field, std::size_t index, const Behind& behind) {
  switch (field.kind) {
    case FieldKind::Word: return r.word(field, index);
    case FieldKind::Signed: return r.signed_word(field, index);
    case FieldKind::Bits: return hex_word(r.word(field, index));
    case FieldKind::Float: return double(r.real32(field));
    case FieldKind::Double: return r.real(field);
    case FieldKind::Point: {
      const PixelPoint p = r.point(field);
      return Json::array({p.x, p.y});
    }
    case FieldKind::Box: {
      const PixelBox b = r.box(field);
      return Json::array({b.x, b.y, b.width, b.height});
    }
    case FieldKind::Text: return utf8_from_windows_1252(r.text(field));
    case FieldKind::Code: return r.address(field, index) == 0 ? Json(nullptr) : Json("code");
    case FieldKind::Pointer: {
      const ModuleAddress target = r.address(field, index);
      // A null pointer is settled before `behind` is asked, so the callbacks need not handle a
      // zero target.
      if (target == 0) return nullptr;
      // An empty callback, or one that answers null, falls back to "module data", which keeps a
      // set pointer distinct from a null one. An empty list is not null and is shown as [].
      const Json shown = behind ? behind(field, target) : Json(nullptr);
      return shown.is_null() ? Json("module data") : shown;
    }
    case FieldKind::HostWord:
    case FieldKind::HostBytes: return r.address(field, index);
    case FieldKind::Record: return record_json(r.record(field, index), behind);
  }
  return nullptr;
}

// A word field with a count of 1 gives a bare value, while a count of 3 gives an array of three,
// even if the items are equal.
Json field_json(const DecodedRecord& r, const Field& field, const Behind& behind) {
  // Characters and host-owned bytes are one value; other repeated fields, an array.
  if (field.count == 1 || field.kind == FieldKind::Text || field.kind == FieldKind::HostBytes)
    return item_json(r, field, 0, behind);
  Json items = Json::array();
  for (std::size_t i = 0; i < field.count; ++i) items.push_back(item_json(r, field, i, behind));
  return items;
}

// Every field of the record but one left out, in order, into `out`.
void add_fields(Json& out, const DecodedRecord& record, const Behind& behind, const Field* leave_out = nullptr) {
  // Fields are assigned by key into whatever `out` already holds, so a key that is already there
  // keeps its place and takes the new value.
  for (const Field* field : record.layout().fields)
    if (field != leave_out) out[json_key(field->name)] = field_json(record, *field, behind);
}

Json record_json(const DecodedRecord& record, const Behind& behind, const Field* leave_out) {
  Json out = Json::object();
  add_fields(out, record, behind, leave_out);
  return out;
}

// The field of an element's record that holds its base: the first, for every kind.
const Field& base_field(const DecodedRecord& element) { return *element.layout().fields.front(); }

// `index` must be a valid place in module.elements; it is not checked here.
Json element_json(const StaticModule& module, int index) {
  const DecodedElement& e = module.elements[std::size_t(index)];
  // Fields are recognised by their address in the shared layout tables, not by name. The callback
  // holds references to this call's element and module, so it must not outlive the call.
  const Behind behind = [&](const Field& field, ModuleAddress target) -> Json {
    if (&field == &kElementBaseLayout.descriptor)
      return target == module.descriptor.address() ? "gauge descriptor" : "another gauge descriptor";
    if (&field == &kElementBaseLayout.children) return e.children;
    if (&field == &kElementBaseLayout.failures) {
      Json list = Json::array();
      // The null callback means that pointers inside these entries show only as "module data", and
      // nothing further is followed.
      for (const DecodedRecord& f : e.failures) list.push_back(record_json(f, nullptr));
      return list;
    }
    if (&field == &kNeedleLayout.scale) {
      Json list = Json::array();
      for (const DecodedRecord& p : e.scale) list.push_back(record_json(p, nullptr));
      return list;
    }
    return nullptr;
  };
  Json out = {{"index", index}, {"parent", e.parent}, {"kind_name", element_kind_name(e.kind())}};
  // The base's fields first, as the element's own: every element record begins with its base.
  const Field& base = base_field(e.record);
  // A base that is a nested record has its fields lifted to the top level, and its wrapper is left
  // out below. Otherwise the first field is an ordinary one and the second add_fields call covers
  // it.
  if (base.kind == FieldKind::Record)
    add_fields(out, e.record.record(base), behind);
  add_fields(out, e.record, behind, base.kind == FieldKind::Record ? &base : nullptr);
  // Held in 64 bits so that the sums below cannot overflow when the id is near the 32-bit limit.
  const std::int64_t bitmap_id = e.record.signed_word(kElementBaseLayout.bitmap_id);
  if (e.kind() == kSpriteElement) out["window_bitmap_id"] = bitmap_id + 3;
  if (e.kind() == kIconElement) {
    Json pictures = Json::array();
    // The checker bounds the count; the bound is kept here too, as the JSON may show unchecked records.
    const std::uint32_t count = e.record.word(kIconLayout.picture_count);
    // A bitmap id of 100 and a count of 3 give 100, 103 and 106.
    for (std::uint32_t p = 0; p < count && p < kMaxPictures; ++p) pictures.push_back(bitmap_id + 3 * std::int64_t(p));
    out["picture_bitmap_ids"] = pictures;
  }
  return out;
}

// Kinds 0 to 3 index the table; the range test keeps a malformed record's kind from reading past
// it.
const char* region_kind_name(std::uint32_t kind) {
  static const char* const kinds[] = {"list end", "parent", "child", "parent end"};
  return kind < 4 ? kinds[kind] : "unknown";
}

// kind_name is placed first and the record's own fields follow it. The closing entry is listed
// too, as the decoder keeps it.
Json regions_json(const std::vector<DecodedRecord>& regions) {
  Json list = Json::array();
  for (const DecodedRecord& r : regions) {
    Json region = {{"kind_name", region_kind_name(r.word(kRegionLayout.kind))}};
    add_fields(region, r, nullptr);
    list.push_back(region);
  }
  return list;
}

// An import without a library name gets null rather than an empty string, and "version" stays null
// when the file gives no version, so readers can tell absent from empty.
Json file_json(const ModuleFile& file) {
  Json exports = Json::array();
  for (const ModuleExport& e : file.exports()) exports.push_back({{"name", e.name}, {"data", e.is_data}});
  Json imports = Json::array();
  for (const PeImport& i : file.imports())
    imports.push_back({{"library", i.library.empty() ? Json(nullptr) : Json(i.library)}, {"functions", i.functions}});
  Json resources = Json::array();
  for (const ModuleResource& r : file.resources())
    resources.push_back({{"type", r.type}, {"id", r.id}, {"language", r.language}, {"size", r.size}});
  Json version = nullptr;
  if (const auto& v = file.version()) {
    Json strings = Json::object();
    for (const auto& [key, value] : v->strings) strings[key] = value;
    version = {{"file_version", version_text(v->file_version)},
               {"product_version", version_text(v->product_version)},
               {"strings", strings}};
  }
  return {{"path", file.path()},
          {"format", file.format()},
          {"machine", file.machine()},
          {"exports", exports},
          {"imports", imports},
          {"resources", resources},
          {"version", version}};
}

}  // namespace

// Only reads what was already decoded: the callbacks here answer with fixed labels or text held in
// `module`, and never go back to the module's memory.
Json static_module_json(const ModuleFile& file, const StaticModule& module) {
  const Behind linkage_behind = [](const Field& field, ModuleAddress) -> Json {
    return &field == &kLinkageLayout.gauges ? Json("gauge descriptor") : Json(nullptr);
  };
  Json linkage = record_json(module.linkage, linkage_behind);
  // Compares the two addresses only, so two null routines also count as the same.
  linkage["same_load_and_unload"] =
      module.linkage.address(kLinkageLayout.load) == module.linkage.address(kLinkageLayout.unload);
  Json imports = Json::array();
  for (const DecodedRecord& entry : module.import_table) imports.push_back(record_json(entry, nullptr));
  const Behind descriptor_behind = [&](const Field& field, ModuleAddress) -> Json {
    if (&field == &kDescriptorLayout.name) return utf8_from_windows_1252(module.gauge_name);
    if (&field == &kDescriptorLayout.root_cell) return "root element";
    return nullptr;
  };
  Json elements = Json::array();
  for (std::size_t i = 0; i < module.elements.size(); ++i) elements.push_back(element_json(module, int(i)));
  Json bitmaps = Json::array();
  for (const auto& [id, b] : module.bitmaps)
    bitmaps.push_back({{"id", id}, {"width", b.width}, {"height", b.height}, {"bits_per_pixel", b.bits_per_pixel},
                       {"palette_size", b.palette_size}});
  // nlohmann makes this an object because each entry is a pair that begins with a string. The
  // three record sections take their keys from the layouts' size names as they stand, without
  // json_key.
  Json out = {
      {"file", file_json(file)},
      {kLinkageLayout.size.name, linkage},
      {kImportTableLayout.size.name, imports},
      {kDescriptorLayout.size.name, record_json(module.descriptor, descriptor_behind)},
      {"elements", elements},
      {"bitmaps", bitmaps},
  };
  // Null means that no list was found, which differs from an empty array; the text in
  // mouse_regions_found_by then gives the reason.
  out["mouse_regions"] = module.regions ? regions_json(*module.regions) : Json(nullptr);
  out["mouse_regions_found_by"] = module.regions_source;
  return out;
}
