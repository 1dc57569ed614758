#include "host/json/module_json.h"

#include "host/inspect/element_kinds.h"
#include "host/inspect/record_limits.h"
#include "host/inspect/windows_text.h"
#include "host/json/hex_word.h"

using json = Json;

namespace {

json point_json(PixelPoint p) { return json::array({p.x, p.y}); }

// Pointers are shown by what they point at, never by address.
json code_json(std::uint64_t address) { return address == 0 ? json(nullptr) : json("code"); }

json variable_json(const DecodedVariable& v) {
  return {{"variable_id", v.variable_id},
          {"host_owned_a", v.host_owned_a},
          {"host_owned_b", v.host_owned_b},
          {"current_value", v.current_value},
          {"host_owned_tail", v.host_owned_tail}};
}

json failures_json(const DecodedElement& e) {
  if (e.failures_address == 0) return nullptr;
  json list = json::array();
  for (const DecodedFailure& f : e.failures) list.push_back({{"system", f.system}, {"response", f.response}, {"zero", f.zero}});
  return list;
}

json group_json(const DecodedSpriteGroup& group) {
  return {{"input", variable_json(group.input)}, {"input_callback", code_json(group.input_callback)}, {"factor", group.factor}};
}

json element_json(const DecodedElement& e, int index) {
  json children = nullptr;
  if (e.children_address != 0) children = e.children;
  json out = {{"index", index},
              {"parent", e.parent},
              {"kind", e.kind},
              {"kind_name", element_kind_name(e.kind)},
              {"bitmap_id", e.bitmap_id},
              {"placement", point_json(e.placement)},
              {"host_owned_a", e.host_owned_a},
              {"host_owned_b", e.host_owned_b},
              {"anchor", point_json(e.anchor)},
              {"descriptor", e.descriptor != 0 ? json("gauge descriptor") : json(nullptr)},
              {"host_owned_c", e.host_owned_c},
              {"children", children},
              {"failures", failures_json(e)},
              {"paint_flags", hex_word(e.paint_flags)},
              {"instrument_flags", e.instrument_flags},
              {"zero", e.zero}};
  if (e.image) {
    out["host_image_record"] = e.image->host_image_record;
    out["host_owned"] = e.image->host_owned;
  }
  if (e.needle) {
    const DecodedNeedle& n = *e.needle;
    json scale = json::array();
    for (const DecodedScalePoint& p : n.scale)
      scale.push_back({{"dial", point_json(p.dial)}, {"value", p.value}, {"angle", p.angle}});
    out["input"] = variable_json(n.input);
    out["input_callback"] = code_json(n.input_callback);
    out["transform_callback"] = code_json(n.transform_callback);
    out["zero_words"] = n.zero;
    out["auxiliary"] = point_json(n.auxiliary);
    out["scale"] = scale;
    out["scale_length"] = n.scale_length;
    out["turn_rate_limit"] = n.turn_rate_limit;
    out["host_owned"] = n.host_owned;
  }
  if (e.sprite) {
    const DecodedSprite& s = *e.sprite;
    out["horizontal"] = group_json(s.horizontal);
    out["vertical"] = group_json(s.vertical);
    out["turn"] = group_json(s.turn);
    out["magnification"] = json::array({double(s.magnification_x), double(s.magnification_y)});
    out["window_reference"] = point_json(s.window_reference);
    out["window_bitmap_id"] = std::int64_t(e.bitmap_id) + 3;
    out["host_owned"] = s.host_owned;
  }
  if (e.text) {
    const DecodedString& s = *e.text;
    out["input"] = variable_json(s.input);
    out["zero_a"] = s.zero_a;
    out["transform_callback"] = code_json(s.transform_callback);
    out["text_buffer"] = s.text_buffer == 0 ? json(nullptr) : json("host buffer");
    out["host_owned"] = s.host_owned;
    out["box"] = json::array({s.box_width, s.box_height});
    out["zero_b"] = s.zero_b;
    out["ink_colour"] = hex_word(s.ink_colour);
    out["paper_colour"] = hex_word(s.paper_colour);
    out["accent_colour"] = hex_word(s.accent_colour);
    out["zero_c"] = s.zero_c;
    out["typeface"] = utf8_from_windows_1252(s.typeface);
    out["typeface_weight"] = s.typeface_weight;
    out["character_set"] = s.character_set;
    out["layout_flags"] = hex_word(s.layout_flags);
    out["character_count"] = s.character_count;
    out["zero_d"] = s.zero_d;
  }
  if (e.icon) {
    const DecodedIcon& i = *e.icon;
    out["input"] = variable_json(i.input);
    out["input_callback"] = code_json(i.input_callback);
    out["zero_a"] = i.zero_a;
    out["picture_count"] = i.picture_count;
    json pictures = json::array();
    // The checker bounds the count; the bound is kept here too, as the JSON may show unchecked records.
    for (std::uint32_t p = 0; p < i.picture_count && p < kMaxPictures; ++p)
      pictures.push_back(std::int64_t(e.bitmap_id) + 3 * std::int64_t(p));
    out["picture_bitmap_ids"] = pictures;
    out["zero_b"] = i.zero_b;
  }
  return out;
}

json regions_json(const std::vector<DecodedRegion>& regions) {
  static const char* const kinds[] = {"list end", "parent", "child", "parent end"};
  json list = json::array();
  for (const DecodedRegion& r : regions)
    list.push_back({{"kind", r.kind},
                    {"kind_name", r.kind < 4 ? kinds[r.kind] : "unknown"},
                    {"box", json::array({r.box.x, r.box.y, r.box.width, r.box.height})},
                    {"cursor", r.cursor},
                    {"help_text", r.help_text},
                    {"event_flags", hex_word(r.event_flags)},
                    {"key_event", r.key_event},
                    {"handler", code_json(r.handler)},
                    {"zero", r.zero}});
  return list;
}

json file_json(const ModuleFile& file) {
  json exports = json::array();
  for (const ModuleExport& e : file.exports()) exports.push_back({{"name", e.name}, {"data", e.is_data}});
  json imports = json::array();
  for (const PeImport& i : file.imports())
    imports.push_back({{"library", i.library.empty() ? json(nullptr) : json(i.library)}, {"functions", i.functions}});
  json resources = json::array();
  for (const ModuleResource& r : file.resources())
    resources.push_back({{"type", r.type}, {"id", r.id}, {"language", r.language}, {"size", r.size}});
  json version = nullptr;
  if (const auto& v = file.version()) {
    json strings = json::object();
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

json static_module_json(const ModuleFile& file, const StaticModule& module) {
  const DecodedLinkage& linkage = module.linkage;
  const DecodedDescriptor& d = module.descriptor;
  json gauges = json::array();
  for (std::uint64_t g : linkage.gauges) gauges.push_back(g == 0 ? json(nullptr) : json("gauge descriptor"));
  json imports = json::array();
  for (const DecodedImportEntry& entry : module.import_table)
    imports.push_back({{"id", hex_word(entry.id)}, {"pointer", entry.pointer == 0 ? json(nullptr) : json("services table")}});
  json elements = json::array();
  for (std::size_t i = 0; i < module.elements.size(); ++i) elements.push_back(element_json(module.elements[i], int(i)));
  json bitmaps = json::array();
  for (const auto& [id, b] : module.bitmaps)
    bitmaps.push_back({{"id", id}, {"width", b.width}, {"height", b.height}, {"bits_per_pixel", b.bits_per_pixel},
                       {"palette_size", b.palette_size}});
  json out = {
      {"file", file_json(file)},
      {"Linkage",
       {{"module_kind", hex_word(linkage.module_kind)},
        {"load", code_json(linkage.load)},
        {"unload", code_json(linkage.unload)},
        {"same_load_and_unload", linkage.load == linkage.unload},
        {"zero", linkage.zero},
        {"gauges", gauges}}},
      {"ImportTable", imports},
      {"GaugeDescriptor",
       {{"version", d.version},
        {"name", utf8_from_windows_1252(d.name)},
        {"root_cell", "root element"},
        {"routines", json::array({"gauge_query", "gauge_install", "gauge_init", "gauge_update", "gauge_generate",
                                  "gauge_draw", "gauge_kill"})},
        {"zero_after_routines", d.zero_after_routines},
        {"default_size", d.default_size},
        {"zero_tail", d.zero_tail}}},
      {"elements", elements},
      {"bitmaps", bitmaps},
  };
  out["mouse_regions"] = module.regions ? regions_json(*module.regions) : json(nullptr);
  out["mouse_regions_found_by"] = module.regions_source;
  return out;
}
