/*
 * Turns a gauge module's in-memory records, its call trace and the live state of its elements into
 * ordered JSON. module_json covers a whole module: it walks the import table and the element tree
 * and calls element_json for each element, which writes the fields shared by all kinds and then
 * those of the element's own kind. Function pointers come out as fixed words or null, so that part
 * of the output does not change with the load address. Lists with an end marker are walked up to
 * and including the marker, while other arrays need a count from the caller. The functions only
 * read their arguments and share no state.
 */
#include "tools/gaugehost/record_json.h"

#include <cstdio>

using json = Json;

// Uppercase digits without padding, so 10 becomes "0xA". The longest result, "0xFFFFFFFF", takes
// 11 bytes with its terminator and fits the buffer.
std::string hex_word(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

namespace {

json point_json(PixelPoint p) { return json::array({p.x, p.y}); }

// Pointers are shown by what they point at, never by address.
json code_json(const void* function) { return function == nullptr ? json(nullptr) : json("code"); }

// Each inner pair starts with a string, which is what makes the JSON library build an object here
// and not an array of arrays. Keep that shape when adding a field.
json variable_json(const VariableBinding& v) {
  return {{"variable_id", v.variable_id},
          {"host_owned_a", v.host_owned_a},
          {"host_owned_b", v.host_owned_b},
          {"current_value", double(v.current_value)},
          {"host_owned_tail", v.host_owned_tail}};
}

// A null pointer gives JSON null, which stays distinct from a list holding nothing but its end
// marker.
json failures_json(const FailureEntry* failures) {
  if (failures == nullptr) return nullptr;
  json list = json::array();
  // The loop has no bound of its own: the list must end in an entry whose system and response are
  // both 0.
  for (const FailureEntry* f = failures;; ++f) {
    list.push_back({{"system", f->system}, {"response", f->response}, {"zero", f->zero}});
    // Tested after the push, so the end marker is listed too: one failure plus the marker gives
    // two objects. A zero in just one of the two fields does not end the list.
    if (f->system == 0 && f->response == 0) break;
  }
  return list;
}

json group_json(const SpriteGroup& group) {
  return {{"input", variable_json(group.input)},
          {"input_callback", code_json(reinterpret_cast<const void*>(group.input_callback))},
          {"factor", double(group.factor)}};
}

// Copies count words into a JSON array. Callers pass the length as a literal, so a record whose
// array changes size needs its number changed here as well.
json words_json(const std::uint32_t* words, std::size_t count) { return json(std::vector<std::uint32_t>(words, words + count)); }
json host_words_json(const std::uintptr_t* words, std::size_t count) {
  return json(std::vector<std::uintptr_t>(words, words + count));
}

}  // namespace

// The index must be the position of e in the tree, because the parent is read from tree.parent at
// that index and children are found by comparing with it.
json element_json(const ElementBase& e, const ElementTree& tree, int index) {
  json children = nullptr;
  // The children pointer only decides between null and an array; the members come from scanning
  // the parent list. If positions 1, 2 and 3 have parents 0, 0 and 1, element 0 gets [1, 2] and
  // element 1 gets [3]. A pointer with no matching element gives an empty array.
  if (e.children != nullptr) {
    children = json::array();
    for (std::size_t i = 0; i < tree.elements.size(); ++i)
      if (tree.parent[i] == index) children.push_back(int(i));
  }
  json out = {{"index", index},
              {"parent", tree.parent[std::size_t(index)]},
              {"kind", e.kind},
              {"kind_name", element_kind_name(e.kind)},
              {"bitmap_id", e.bitmap_id},
              {"placement", point_json(e.placement)},
              {"host_owned_a", e.host_owned_a},
              {"host_owned_b", e.host_owned_b},
              {"anchor", point_json(e.anchor)},
              {"descriptor", e.descriptor != nullptr ? json("gauge descriptor") : json(nullptr)},
              {"host_owned_c", e.host_owned_c},
              {"children", children},
              {"failures", failures_json(e.failures)},
              {"paint_flags", hex_word(e.paint_flags)},
              {"instrument_flags", e.instrument_flags},
              {"zero", e.zero}};
  // The kind decides which larger record the base reference is read as. The cast is unchecked, so
  // each case must name the record type that really belongs to its kind.
  switch (e.kind) {
    case kStaticImageElement: {
      const auto& image = reinterpret_cast<const StaticImageElement&>(e);
      out["host_image_record"] = image.host_image_record;
      out["host_owned"] = host_words_json(image.host_owned, 4);
      break;
    }
    case kNeedleElement: {
      const auto& n = reinterpret_cast<const NeedleElement&>(e);
      json scale = json::array();
      // scale_length alone bounds the read of the scale table; with 0 the table is not touched and
      // an empty array is written.
      for (std::uint32_t i = 0; i < n.scale_length; ++i)
        scale.push_back({{"dial", point_json(n.scale[i].dial)},
                         {"value", double(n.scale[i].value)},
                         {"angle", double(n.scale[i].angle)}});
      out["input"] = variable_json(n.input);
      out["input_callback"] = code_json(reinterpret_cast<const void*>(n.input_callback));
      out["transform_callback"] = code_json(reinterpret_cast<const void*>(n.transform_callback));
      out["zero_words"] = words_json(n.zero, 2);
      out["auxiliary"] = point_json(n.auxiliary);
      out["scale"] = scale;
      out["scale_length"] = n.scale_length;
      out["turn_rate_limit"] = n.turn_rate_limit;
      out["host_owned"] = host_words_json(n.host_owned, 25);
      break;
    }
    case kSpriteElement: {
      const auto& s = reinterpret_cast<const SpriteElement&>(e);
      out["horizontal"] = group_json(s.horizontal);
      out["vertical"] = group_json(s.vertical);
      out["turn"] = group_json(s.turn);
      out["magnification"] = json::array({double(s.magnification_x), double(s.magnification_y)});
      out["window_reference"] = point_json(s.window_reference);
      // Derived from the element's own bitmap and not stored in the record: bitmap_id 10 gives 13.
      out["window_bitmap_id"] = e.bitmap_id + 3;
      out["host_owned"] = host_words_json(s.host_owned, 31);
      break;
    }
    case kStringElement: {
      const auto& s = reinterpret_cast<const StringElement&>(e);
      out["input"] = variable_json(s.input);
      out["zero_a"] = words_json(s.zero_a, 23);
      out["transform_callback"] = code_json(reinterpret_cast<const void*>(s.transform_callback));
      // Only the presence of the buffer is shown; its characters are not read.
      out["text_buffer"] = s.text_buffer == nullptr ? json(nullptr) : json("host buffer");
      out["host_owned"] = s.host_owned;
      out["box"] = json::array({s.box_width, s.box_height});
      out["zero_b"] = words_json(s.zero_b, 2);
      out["ink_colour"] = hex_word(s.ink_colour);
      out["paper_colour"] = hex_word(s.paper_colour);
      out["accent_colour"] = hex_word(s.accent_colour);
      out["zero_c"] = words_json(s.zero_c, 7);
      // The length is capped at the size of the field, so a name that fills it without a
      // terminating zero is still read within bounds.
      out["typeface"] = std::string(s.typeface, strnlen(s.typeface, sizeof s.typeface));
      out["typeface_weight"] = s.typeface_weight;
      out["character_set"] = s.character_set;
      out["layout_flags"] = hex_word(s.layout_flags);
      out["character_count"] = s.character_count;
      out["zero_d"] = words_json(s.zero_d, 4);
      break;
    }
    case kIconElement: {
      const auto& i = reinterpret_cast<const IconElement&>(e);
      out["input"] = variable_json(i.input);
      out["input_callback"] = code_json(reinterpret_cast<const void*>(i.input_callback));
      out["zero_a"] = words_json(i.zero_a, 5);
      out["picture_count"] = i.picture_count;
      json pictures = json::array();
      // Picture ids go up in steps of 3 from the element's bitmap: bitmap_id 10 with three
      // pictures gives 10, 13, 16. The product is unsigned and is cast to signed before the
      // addition.
      for (std::uint32_t p = 0; p < i.picture_count; ++p) pictures.push_back(e.bitmap_id + std::int32_t(3 * p));
      out["picture_bitmap_ids"] = pictures;
      out["zero_b"] = words_json(i.zero_b, 5);
      break;
    }
    // Kinds without a case keep the shared fields only.
    default: break;
  }
  return out;
}

// Bounded by count and not by a marker, so a "list end" region shows up in the output if the
// caller counts it.
json regions_json(const MouseRegion* regions, std::size_t count) {
  // Indexed by the region's kind, so the order matters: kind 2 is "child". Kinds from 4 up are
  // written as "unknown".
  static const char* const kinds[] = {"list end", "parent", "child", "parent end"};
  json list = json::array();
  for (std::size_t i = 0; i < count; ++i) {
    const MouseRegion& r = regions[i];
    list.push_back({{"kind", r.kind},
                    {"kind_name", r.kind < 4 ? kinds[r.kind] : "unknown"},
                    {"box", json::array({r.box.x, r.box.y, r.box.width, r.box.height})},
                    {"cursor", r.cursor},
                    {"help_text", r.help_text},
                    {"event_flags", hex_word(r.event_flags)},
                    {"key_event", r.key_event},
                    {"handler", code_json(reinterpret_cast<const void*>(r.handler))},
                    {"zero", r.zero}});
  }
  return list;
}

// Needs a loaded module: linkage, descriptor and import table are dereferenced without a null
// test.
json module_json(const LoadedModule& module) {
  const struct Linkage& linkage = *module.linkage();
  const GaugeDescriptor& d = *module.descriptor();
  json imports = json::array();
  // The import table is read as consecutive entries starting at panel. The entry with id 0 ends
  // the walk and is listed as well.
  for (const ImportEntry* entry = &module.imports()->panel;; ++entry) {
    imports.push_back({{"id", hex_word(entry->id)}, {"pointer", entry->services == nullptr ? json(nullptr) : json("services table")}});
    if (entry->id == 0) break;
  }
  json elements = json::array();
  const ElementTree& tree = module.tree();
  // Elements are written in tree order, so the position in this array equals the index that
  // "parent" and "children" refer to.
  for (std::size_t i = 0; i < tree.elements.size(); ++i) elements.push_back(element_json(*tree.elements[i], tree, int(i)));
  json bitmaps = json::array();
  for (const auto& [id, b] : module.bitmaps())
    bitmaps.push_back({{"id", id}, {"width", b.width}, {"height", b.height}, {"bits_per_pixel", b.bits_per_pixel},
                       {"palette_size", b.palette_size}});
  // "gauges", "root_cell" and "routines" are fixed text, the same for every module; the
  // neighbouring fields are read from the records.
  return {
      {"file", module.path()},
      {"Linkage",
       {{"module_kind", hex_word(linkage.module_kind)},
        {"load", code_json(reinterpret_cast<const void*>(linkage.load))},
        {"unload", code_json(reinterpret_cast<const void*>(linkage.unload))},
        {"same_load_and_unload", linkage.load == linkage.unload},
        {"zero", words_json(linkage.zero, 3)},
        {"gauges", json::array({"gauge descriptor", nullptr})}}},
      {"ImportTable", imports},
      {"GaugeDescriptor",
       {{"version", d.version},
        {"name", module.gauge_name()},
        {"root_cell", "root element"},
        {"routines", json::array({"gauge_query", "gauge_install", "gauge_init", "gauge_update", "gauge_generate",
                                  "gauge_draw", "gauge_kill"})},
        {"zero_after_routines", d.zero_after_routines},
        {"default_size", d.default_size},
        {"zero_tail", words_json(d.zero_tail, 10)}}},
      {"elements", elements},
      {"bitmaps", bitmaps},
  };
}

json trace_json(const Trace& trace) {
  json list = json::array();
  for (const TraceEntry& e : trace) {
    // Starts as an object so that an entry without arguments prints {} and not null.
    json args = json::object();
    for (const auto& [k, v] : e.args) args[k] = v;
    list.push_back({{"kind", trace_kind_name(e.kind)}, {"name", e.name}, {"args", args}});
  }
  return list;
}

// Writes what changes from update to update, where element_json writes the record itself. Kinds
// without a case below give just index and kind, plus any failure.
json element_state_json(const ElementState& s, int index) {
  json out = {{"index", index}, {"kind", element_kind_name(s.element->kind)}};
  switch (s.element->kind) {
    case kNeedleElement:
      out["value"] = s.value;
      out["angle"] = s.angle;
      out["target_angle"] = s.target_angle;
      out["points_at"] = json::array({s.point_x, s.point_y});
      break;
    case kSpriteElement: out["sprite"] = {{"horizontal", s.sprite[0]}, {"vertical", s.sprite[1]}, {"turn", s.sprite[2]}}; break;
    case kStringElement: out["text"] = s.text; out["value"] = s.value; break;
    case kIconElement: out["picture"] = s.picture; out["value"] = s.value; break;
    default: break;
  }
  // The key is present only while a failure response is set, so readers must treat its absence as
  // none.
  if (s.failure != FailureResponse::None) out["failure"] = failure_response_name(s.failure);
  return out;
}
