#include "host/host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "host/module_error.h"
#include "host/needle_motion.h"
#include "host/panel_services_table.h"

namespace {

constexpr std::uintptr_t kBindingSignature = 0x56415242;  // "BRAV": bound by this host
constexpr std::size_t kTextGuard = 16;
constexpr char kGuardByte = char(0xA5);

std::string hex(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  return text;
}

std::string number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string slot_name(int slot) {
  if (slot < 24) return "leading entry " + std::to_string(slot);
  return "unused entry " + std::to_string(slot);
}

bool box_contains(const PixelBox& box, int x, int y) {
  return x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
}

// A parent box of (0, 0, 0, 0) stands for the whole gauge.
bool parent_contains(const PixelBox& box, int x, int y) {
  return (box.width == 0 && box.height == 0) || box_contains(box, x, y);
}

}  // namespace

Host::Host() = default;

Host::~Host() {
  if (module_ != nullptr) {
    try {
      unload();
    } catch (...) {
    }
  }
}

template <typename Call>
void Host::call_module(Call&& call) {
  ActiveHost active(this);
  call();
}

void Host::record(TraceKind kind, std::string name, std::vector<std::pair<std::string, std::string>> args) {
  trace_.push_back({kind, std::move(name), std::move(args)});
}

void Host::violation(std::string what) { record(TraceKind::Violation, std::move(what)); }

std::vector<std::string> Host::violations() const { return trace_names(trace_, TraceKind::Violation); }

std::string Host::name_of(const void* p) const {
  if (p == nullptr) return "null";
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].element == p) return "element " + std::to_string(i);
  if (module_ != nullptr) {
    const ElementTree& tree = module_->tree();
    for (std::size_t i = 0; i < tree.elements.size(); ++i)
      if (tree.elements[i] == p) return "element " + std::to_string(i);
    if (p == module_->descriptor()) return "gauge descriptor";
  }
  if (p == regions_) return "mouse regions";
  return hex(p);
}

// ---- life cycle -------------------------------------------------------------

void Host::load(const std::string& path) {
  if (module_ != nullptr) unload();
  module_ = LoadedModule::load(path);
  module_->services_entry()->services = panel_services_table();
  record(TraceKind::Routine, "on_module_load");
  call_module([&] { module_->linkage()->load(); });
}

void Host::unload() {
  if (module_ == nullptr) return;
  if (installed_) kill();
  record(TraceKind::Routine, "on_module_unload");
  call_module([&] { module_->linkage()->unload(); });
  module_.reset();
  states_.clear();
  regions_ = nullptr;
  region_count_ = 0;
  registered_ = false;
}

template <typename Call>
void Host::call_routine(const char* routine, std::vector<std::pair<std::string, std::string>> args, Call&& call) {
  if (module_ == nullptr) throw std::logic_error(std::string(routine) + " needs a loaded module");
  record(TraceKind::Routine, routine, std::move(args));
  call_module(std::forward<Call>(call));
}

void Host::install(std::uint32_t install_value) {
  call_routine("gauge_install", {{"install_value", std::to_string(install_value)}},
               [&] { module_->descriptor()->install(install_value); });
}
void Host::init() {
  call_routine("gauge_init", {}, [&] { module_->descriptor()->init(); });
}
void Host::update() {
  call_routine("gauge_update", {}, [&] { module_->descriptor()->update(); });
}
void Host::generate(std::uint32_t generate_value) {
  call_routine("gauge_generate", {{"generate_value", std::to_string(generate_value)}},
               [&] { module_->descriptor()->generate(generate_value); });
}
void Host::draw() {
  call_routine("gauge_draw", {}, [&] { module_->descriptor()->draw(); });
}
void Host::query() {
  call_routine("gauge_query", {}, [&] { module_->descriptor()->query(); });
}
void Host::kill() {
  call_routine("gauge_kill", {}, [&] { module_->descriptor()->kill(); });
}

void Host::advance(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    update();
    generate();
    draw();
  }
}

void Host::run(int updates) {
  install();
  init();
  advance(updates);
}

// ---- element services -------------------------------------------------------

bool Host::accept_root(ElementBase* root, const char* service) {
  if (!module_->tree().elements.empty() && root == module_->tree().elements.front()) return true;
  violation(std::string(service) + " was given " + hex(root) + ", not the gauge's checked root element");
  return false;
}

void Host::bind(VariableBinding& variable) {
  variable.host_owned_a = kBindingSignature;
  variable.host_owned_b = variable.variable_id;
}

void Host::refresh(VariableBinding& variable) { variable.current_value = simulation_.get(variable.variable_id); }

void Host::service_query_elements(ElementBase* root) {
  record(TraceKind::Service, "host_query_elements", {{"root", name_of(root)}});
  accept_root(root, "host_query_elements");
}

void Host::service_install_elements(ElementBase* root, std::uint32_t install_value) {
  record(TraceKind::Service, "host_install_elements",
         {{"root", name_of(root)}, {"install_value", std::to_string(install_value)}});
  if (!accept_root(root, "host_install_elements")) return;
  const ElementTree& tree = module_->tree();
  states_.clear();
  states_.resize(tree.elements.size());
  for (std::size_t i = 0; i < tree.elements.size(); ++i) {
    ElementState& state = states_[i];
    ElementBase* element = tree.elements[i];
    state.element = element;
    state.parent = tree.parent[i];
    state.depth = tree.depth[i];
    switch (element->kind) {
      case kStaticImageElement: {
        const Bitmap* bitmap = module_->bitmap(element->bitmap_id);
        state.image_record = std::make_unique<HostImageRecord>(HostImageRecord{
            kHostImageSignature, std::uint32_t(element->bitmap_id), bitmap ? bitmap->width : 0,
            bitmap ? bitmap->height : 0});
        reinterpret_cast<StaticImageElement*>(element)->host_image_record =
            reinterpret_cast<std::uintptr_t>(state.image_record.get());
        break;
      }
      case kNeedleElement: {
        auto* needle = reinterpret_cast<NeedleElement*>(element);
        if (needle->input.variable_id != 0) bind(needle->input);
        break;
      }
      case kSpriteElement: {
        auto* sprite = reinterpret_cast<SpriteElement*>(element);
        for (SpriteGroup* group : {&sprite->horizontal, &sprite->vertical, &sprite->turn})
          if (group->input.variable_id != 0) bind(group->input);
        break;
      }
      case kStringElement: {
        auto* text = reinterpret_cast<StringElement*>(element);
        if (text->input.variable_id != 0) bind(text->input);
        state.text_buffer.assign(text->character_count + 1 + kTextGuard, kGuardByte);
        state.text_buffer[0] = '\0';
        text->text_buffer = state.text_buffer.data();
        break;
      }
      case kIconElement: {
        auto* icon = reinterpret_cast<IconElement*>(element);
        if (icon->input.variable_id != 0) bind(icon->input);
        break;
      }
      default: break;
    }
  }
  installed_ = true;
  updates_ = 0;
}

void Host::service_init_elements(ElementBase* root) {
  record(TraceKind::Service, "host_init_elements", {{"root", name_of(root)}});
  if (!accept_root(root, "host_init_elements")) return;
  // Needles rest on their first scale entry until the first update turns them.
  for (ElementState& state : states_) {
    if (state.element->kind != kNeedleElement) continue;
    const auto* needle = reinterpret_cast<const NeedleElement*>(state.element);
    const NeedlePose rest = needle_pose(needle->base.placement, {needle->scale, needle->scale_length}, needle->scale[0].value);
    state.value = needle->scale[0].value;
    state.angle = state.target_angle = rest.angle;
    state.point_x = rest.point_x;
    state.point_y = rest.point_y;
  }
}

void Host::service_update_elements(ElementBase* root) {
  record(TraceKind::Service, "host_update_elements", {{"root", name_of(root)}});
  if (!accept_root(root, "host_update_elements")) return;
  if (states_.empty()) {
    violation("host_update_elements before host_install_elements");
    return;
  }
  for (ElementState& state : states_) update_element(state);
  ++updates_;
}

void Host::service_generate_elements(ElementBase* root, std::uint32_t generate_value) {
  record(TraceKind::Service, "host_generate_elements",
         {{"root", name_of(root)}, {"generate_value", std::to_string(generate_value)}});
  accept_root(root, "host_generate_elements");
}

void Host::service_draw_elements(ElementBase* root) {
  record(TraceKind::Service, "host_draw_elements", {{"root", name_of(root)}});
  accept_root(root, "host_draw_elements");
}

void Host::service_kill_elements(ElementBase* root) {
  record(TraceKind::Service, "host_kill_elements", {{"root", name_of(root)}});
  if (!accept_root(root, "host_kill_elements")) return;
  if (registered_) violation("host_kill_elements while the mouse regions are still registered");
  for (ElementState& state : states_) {
    ElementBase* element = state.element;
    element->host_owned_a = element->host_owned_b = element->host_owned_c = 0;
    if (element->kind == kStaticImageElement) reinterpret_cast<StaticImageElement*>(element)->host_image_record = 0;
    if (element->kind == kStringElement) reinterpret_cast<StringElement*>(element)->text_buffer = nullptr;
  }
  states_.clear();
  installed_ = false;
}

FailureResponse Host::failure_of(const ElementBase& element) const {
  if (element.failures == nullptr || failed_systems_.empty()) return FailureResponse::None;
  for (const FailureEntry* f = element.failures; f->system != 0 || f->response != 0; ++f)
    if (failed_systems_.count(f->system) != 0) return failure_response_for(f->response);
  return FailureResponse::None;
}

void Host::update_element(ElementState& state) {
  state.failure = failure_of(*state.element);
  if (state.failure == FailureResponse::Freeze) return;
  switch (state.element->kind) {
    case kNeedleElement: update_needle(state); break;
    case kSpriteElement: update_sprite(state); break;
    case kStringElement: update_string(state); break;
    case kIconElement: update_icon(state); break;
    default: break;
  }
}

void Host::update_needle(ElementState& state) {
  auto* needle = reinterpret_cast<NeedleElement*>(state.element);
  const std::string name = name_of(needle);
  double value = needle->scale[0].value;
  if (state.failure != FailureResponse::Rest) {
    if (needle->input.variable_id != 0) refresh(needle->input);
    value = needle->input.current_value;
    if (needle->input_callback != nullptr) {
      call_module([&] { value = needle->input_callback(&needle->input); });
      record(TraceKind::Callback, "input callback", {{"element", name}, {"result", number(value)}});
    }
    if (needle->transform_callback != nullptr) {
      const double argument = value;
      call_module([&] { value = needle->transform_callback(argument); });
      record(TraceKind::Callback, "value transform callback",
             {{"element", name}, {"argument", number(argument)}, {"result", number(value)}});
    }
  }
  const std::span<const ScalePoint> scale(needle->scale, needle->scale_length);
  const NeedlePose target = needle_pose(needle->base.placement, scale, value);
  state.value = value;
  state.target_angle = target.angle;
  state.angle = limit_turn(state.angle, target.angle, needle->turn_rate_limit);
  point_along(needle->base.placement, state.angle, target.radius, state.point_x, state.point_y);
}

double Host::group_value(ElementState& state, SpriteGroup& group, const char* which) {
  if (group.input.variable_id != 0) refresh(group.input);
  double value = group.input.current_value;
  if (group.input_callback != nullptr) {
    call_module([&] { value = group.input_callback(&group.input); });
    record(TraceKind::Callback, std::string(which) + " input callback",
           {{"element", name_of(state.element)}, {"result", number(value)}});
  }
  return value * group.factor;
}

void Host::update_sprite(ElementState& state) {
  auto* sprite = reinterpret_cast<SpriteElement*>(state.element);
  if (state.failure == FailureResponse::Rest) {
    state.sprite[0] = state.sprite[1] = state.sprite[2] = 0;
    return;
  }
  state.sprite[0] = group_value(state, sprite->horizontal, "horizontal");
  state.sprite[1] = group_value(state, sprite->vertical, "vertical");
  state.sprite[2] = group_value(state, sprite->turn, "turn");
}

void Host::update_string(ElementState& state) {
  auto* text = reinterpret_cast<StringElement*>(state.element);
  if (state.failure == FailureResponse::Blank || state.failure == FailureResponse::Rest) {
    state.text.clear();
    return;
  }
  if (text->input.variable_id != 0) refresh(text->input);
  const double value = text->input.current_value;
  state.value = value;
  if (text->transform_callback == nullptr) return;
  const std::size_t capacity = text->character_count + 1;
  std::memset(state.text_buffer.data() + capacity, kGuardByte, kTextGuard);
  text->text_buffer = state.text_buffer.data();
  double result = 0;
  call_module([&] { result = text->transform_callback(value); });
  const std::size_t length = strnlen(state.text_buffer.data(), capacity);
  state.text.assign(state.text_buffer.data(), std::min(length, std::size_t(text->character_count)));
  record(TraceKind::Callback, "value transform callback",
         {{"element", name_of(text)}, {"argument", number(value)}, {"result", number(result)}, {"text", state.text}});
  if (length == capacity) violation(name_of(text) + " wrote text without an end into its buffer");
  for (std::size_t i = capacity; i < state.text_buffer.size(); ++i)
    if (state.text_buffer[i] != kGuardByte) {
      violation(name_of(text) + " wrote past the end of its text buffer");
      break;
    }
}

void Host::update_icon(ElementState& state) {
  auto* icon = reinterpret_cast<IconElement*>(state.element);
  if (state.failure == FailureResponse::Blank) {
    state.picture = -1;
    return;
  }
  if (icon->input.variable_id != 0) refresh(icon->input);
  double value = icon->input.current_value;
  if (state.failure != FailureResponse::Rest && icon->input_callback != nullptr) {
    call_module([&] { value = icon->input_callback(&icon->input); });
    record(TraceKind::Callback, "input callback", {{"element", name_of(icon)}, {"result", number(value)}});
  }
  if (state.failure == FailureResponse::Rest) value = 0;
  state.value = value;
  // The result picks a picture; results outside the pictures are held to them.
  const double last = double(icon->picture_count - 1);
  state.picture = std::isnan(value) ? 0 : int(std::fmax(0.0, std::fmin(last, std::trunc(value))));
}

// ---- mouse ------------------------------------------------------------------

void Host::service_install_mouse(MouseRegion* regions, GaugeDescriptor* descriptor, void* image_location) {
  const HostImageRecord* image = states_.empty() ? nullptr : states_.front().image_record.get();
  const void* expected = image ? static_cast<const void*>(&image->bitmap_id) : nullptr;
  std::string refusal;
  try {
    region_count_ = validate_region_list(module_->image(), regions, module_->path());
    regions_ = regions;
  } catch (const ModuleError& e) {
    refusal = e.what();
  }
  record(TraceKind::Service, "host_install_mouse",
         {{"regions", name_of(regions)},
          {"descriptor", name_of(descriptor)},
          {"image_location", image_location == expected ? "background image record + 4" : hex(image_location)}});
  if (descriptor != module_->descriptor()) violation("host_install_mouse names another gauge descriptor");
  if (image_location != expected) violation("host_install_mouse was not given the background image record + 4");
  if (!refusal.empty()) violation("host_install_mouse refused the region list: " + refusal);
}

void Host::service_register_mouse(MouseRegion* regions, GaugeDescriptor* descriptor) {
  record(TraceKind::Service, "host_register_mouse", {{"regions", name_of(regions)}, {"descriptor", name_of(descriptor)}});
  if (regions == nullptr || regions != regions_) {
    violation("host_register_mouse on a region list that was not installed");
    return;
  }
  registered_ = true;
}

void Host::service_unregister_mouse(MouseRegion* regions, GaugeDescriptor* descriptor) {
  record(TraceKind::Service, "host_unregister_mouse", {{"regions", name_of(regions)}, {"descriptor", name_of(descriptor)}});
  if (regions == nullptr || regions != regions_) {
    violation("host_unregister_mouse on a region list that was not installed");
    return;
  }
  registered_ = false;
}

ClickResult Host::click(int x, int y, std::uint32_t event_flags) {
  ClickResult result;
  if (module_ == nullptr || !registered_ || regions_ == nullptr) return result;
  result.action = ClickResult::Action::Nothing;
  // The innermost child whose box and event bits match takes the click; the
  // innermost parent under the point that carries a help text gives it.
  std::vector<bool> open_parents;  // whether each open parent contains the point
  int best_depth = -1, help_depth = -1;
  for (std::size_t i = 0; i + 1 < region_count_; ++i) {
    const MouseRegion& region = regions_[i];
    const int depth = int(open_parents.size());
    const bool inside_parents = std::find(open_parents.begin(), open_parents.end(), false) == open_parents.end();
    if (region.kind == kRegionParent) {
      const bool inside = inside_parents && parent_contains(region.box, x, y);
      if (inside && region.help_text != 0 && depth >= help_depth) {
        result.help_text = region.help_text;
        help_depth = depth;
      }
      open_parents.push_back(inside);
    } else if (region.kind == kRegionParentEnd) {
      open_parents.pop_back();
    } else if (region.kind == kRegionChild && inside_parents && box_contains(region.box, x, y) &&
               (region.event_flags & event_flags) != 0 && depth > best_depth) {
      best_depth = depth;
      result.region = int(i);
      result.cursor = region.cursor;
    }
  }
  if (result.region < 0) return result;
  const MouseRegion& hit = regions_[result.region];
  if (hit.key_event != 0) {
    // The host sends a key-event region's event itself, with value 0.
    result.action = ClickResult::Action::KeyEvent;
    result.event = {hit.key_event, 0};
    record(TraceKind::Event, "key event", {{"region", std::to_string(result.region)},
                                           {"key_event", std::to_string(hit.key_event)},
                                           {"value", "0"}});
    simulation_.receive(result.event);
  } else if (hit.handler != nullptr) {
    // Handlers get the click position (x in the low half, y in the high half) and the event bits.
    result.action = ClickResult::Action::Handler;
    const std::uint32_t position = (std::uint32_t(y) << 16) | (std::uint32_t(x) & 0xFFFF);
    call_module([&] { result.handler_result = hit.handler(position, event_flags); });
    record(TraceKind::Callback, "region handler",
           {{"region", std::to_string(result.region)}, {"result", std::to_string(result.handler_result)}});
  }
  return result;
}

// ---- events and variables ---------------------------------------------------

void Host::service_send_event(std::uint32_t key_event, std::uint32_t value) {
  record(TraceKind::Service, "host_send_event", {{"key_event", std::to_string(key_event)}, {"value", std::to_string(value)}});
  simulation_.receive({key_event, value});
}

bool Host::accept_variable(VariableBinding* variable, const char* service) {
  if (module_->image().holds_writable(variable, sizeof(VariableBinding))) return true;
  violation(std::string(service) + " was given " + hex(variable) + ", not a variable record of the module");
  return false;
}

void Host::service_init_variable(VariableBinding* variable) {
  const bool ok = module_->image().holds_writable(variable, sizeof(VariableBinding));
  record(TraceKind::Service, "host_init_variable", {{"variable", ok ? std::to_string(variable->variable_id) : hex(variable)}});
  if (!accept_variable(variable, "host_init_variable")) return;
  bind(*variable);
}

void Host::service_read_variable(VariableBinding* variable) {
  const bool ok = module_->image().holds_writable(variable, sizeof(VariableBinding));
  if (!ok) {
    record(TraceKind::Service, "host_read_variable", {{"variable", hex(variable)}});
    accept_variable(variable, "host_read_variable");
    return;
  }
  if (variable->host_owned_a != kBindingSignature)
    violation("host_read_variable on variable " + std::to_string(variable->variable_id) + " before it was bound");
  refresh(*variable);
  record(TraceKind::Service, "host_read_variable",
         {{"variable", std::to_string(variable->variable_id)}, {"value", number(variable->current_value)}});
}

void Host::trapped_service(int slot) {
  record(TraceKind::Service, slot_name(slot));
  violation("the module called " + slot_name(slot) + " of the services table, which no gauge may call");
}
