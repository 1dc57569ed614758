// The element services: the host installs, initialises, updates and kills the
// element tree the module hands it.
#include "host/inspect/record_limits.h"
#include "host/run/host.h"
#include "host/run/needle_motion.h"

namespace {

constexpr std::uint64_t kBindingSignature = 0x56415242;  // "BRAV": bound by this host

}  // namespace

// The refusal during callbacks protects loops over states_, such as the one in update_elements: a
// nested install or kill would clear the list under it. The address must equal that of the first
// checked element, so a pointer to a child or to a copy of the root is refused, as is any root
// when there are no elements.
bool Host::accept_root(ModuleAddress root, const char* service) {
  if (callbacks_running_ > 0) {
    violation(std::string(service) + " called from an element callback would re-enter the host; refused");
    return false;
  }
  const StaticModule& records = module_->records();
  if (!records.elements.empty() && root == records.elements.front().address()) return true;
  violation(std::string(service) + " was given " + name_of(root) + ", not the gauge's checked root element");
  return false;
}

// The mark is kept in the variable's own record, with the signature in one host word and the id in
// the other. Past kMaxBoundVariables a variable is still marked, but its id no longer goes into
// the set, which keeps the set bounded.
void Host::bind(const RecordView& variable) {
  const std::uint32_t id = variable.word(kVariableLayout.variable_id);
  variable.set_host_word(kVariableLayout.host_owned_a, kBindingSignature);
  variable.set_host_word(kVariableLayout.host_owned_b, id);
  if (bound_variables_.size() < kMaxBoundVariables) bound_variables_.insert(id);
}

// The test reads the signature in the record and not bound_variables_, so a variable left out of a
// full set still counts as bound.
bool Host::is_bound(const RecordView& variable) const {
  return variable.host_word(kVariableLayout.host_owned_a) == kBindingSignature;
}

// The id is read from the record at each call, and binding is not tested here, so that is left to
// the caller.
void Host::refresh(const RecordView& variable) {
  variable.set_real(kVariableLayout.current_value, simulation_->get(variable.word(kVariableLayout.variable_id)));
}

// An address of 0 means nothing is lent. Zeroing both afterwards lets this run again on the same
// state without releasing twice.
void Host::release_lent(ElementState& state) {
  if (state.text_buffer != 0) module_->release(state.text_buffer);
  if (state.image_record != 0) module_->release(state.image_record);
  state.text_buffer = state.image_record = 0;
}

void Host::query_elements(ModuleAddress root) {
  log(TraceKind::Service, kPanelServicesLayout.query_elements.name, {{"root", name_of(root)}});
  // Nothing here depends on the answer; the call is made for the violation it records on a bad
  // root.
  accept_root(root, kPanelServicesLayout.query_elements.name);
}

// Builds one state per checked element in the same order, so a parent index means the same in both
// lists. The log entry comes before the root check, so a refused call still shows in the trace.
void Host::install_elements(ModuleAddress root, std::uint32_t install_value) {
  log(TraceKind::Service, kPanelServicesLayout.install_elements.name,
      {{"root", name_of(root)}, {"install_value", std::to_string(install_value)}});
  if (!accept_root(root, kPanelServicesLayout.install_elements.name)) return;
  // Install may run again without a kill in between, so memory lent to the earlier states is
  // released first; clearing states_ would lose the addresses.
  for (ElementState& state : states_) release_lent(state);
  const std::vector<DecodedElement>& elements = module_->records().elements;
  // An element's embedded input variable is bound when it names one.
  const auto bind_input = [this](const RecordView& input) {
    if (input.word(kVariableLayout.variable_id) != 0) bind(input);
  };
  states_.clear();
  states_.resize(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    ElementState& state = states_[i];
    state.address = elements[i].address();
    state.kind = elements[i].kind();
    state.parent = elements[i].parent;
    state.depth = elements[i].depth;
    const RecordView element = record(state);
    switch (state.kind) {
      case kStaticImageElement: {
        const std::int32_t bitmap_id = element.signed_word(kElementBaseLayout.bitmap_id);
        const Bitmap* bitmap = module_->bitmap(bitmap_id);
        // A missing bitmap gives a record with width and height 0, so the element still receives
        // an image record.
        const HostImageRecord image{kHostImageSignature, std::uint32_t(bitmap_id), bitmap ? bitmap->width : 0,
                                    bitmap ? bitmap->height : 0};
        state.image_record = module_->lend(sizeof image, 0, "its background image record");
        module_->memory().write(state.image_record, &image, sizeof image);
        element.set_host_word(kStaticImageLayout.host_image_record, state.image_record);
        break;
      }
      case kNeedleElement: bind_input(element.record(kNeedleLayout.input)); break;
      case kSpriteElement:
        // The input variable lies inside the group and the group inside the element, hence the two
        // record steps. The three inputs are bound independently, so a sprite may use just some of
        // them.
        for (const Field* group : {&kSpriteLayout.horizontal, &kSpriteLayout.vertical, &kSpriteLayout.turn})
          bind_input(element.record(*group).record(kSpriteGroupLayout.input));
        break;
      case kStringElement: {
        bind_input(element.record(kStringLayout.input));
        // The buffer holds one byte more than the character count, followed by the guard bytes.
        // With a count of 10 the capacity is 11 and the guard starts at offset 11, so text running
        // over the end changes the guard first.
        const std::size_t capacity = element.word(kStringLayout.character_count) + 1;
        state.text_buffer = module_->lend(capacity + kTextGuardBytes, kTextGuardBytes, "its text buffer");
        const std::vector<std::uint8_t> guard(kTextGuardBytes, kTextGuardByte);
        module_->memory().write(state.text_buffer + capacity, guard.data(), guard.size());
        element.set_host_word(kStringLayout.text_buffer, state.text_buffer);
        break;
      }
      case kIconElement: bind_input(element.record(kIconLayout.input)); break;
      default: break;
    }
  }
  // updates_ restarts here, so it counts the update passes since the latest install.
  installed_ = true;
  updates_ = 0;
}

void Host::init_elements(ModuleAddress root) {
  log(TraceKind::Service, kPanelServicesLayout.init_elements.name, {{"root", name_of(root)}});
  if (!accept_root(root, kPanelServicesLayout.init_elements.name)) return;
  // Needles rest on their first scale entry until the first update turns them.
  for (ElementState& state : states_) {
    if (state.kind != kNeedleElement) continue;
    // The pose below is worked out from state.scale, so the scale has to be read first, and
    // front() needs it to have at least one entry.
    read_scale(state);
    const PixelPoint placement = bounded(record(state).point(kElementBaseLayout.placement));
    const NeedlePose rest = needle_pose(placement, state.scale, state.scale.front().value);
    state.value = state.scale.front().value;
    // Angle and target start out equal, so the needle has no turn pending.
    state.angle = state.target_angle = rest.angle;
    state.point_x = rest.point_x;
    state.point_y = rest.point_y;
  }
}

void Host::update_elements(ModuleAddress root) {
  log(TraceKind::Service, kPanelServicesLayout.update_elements.name, {{"root", name_of(root)}});
  if (!accept_root(root, kPanelServicesLayout.update_elements.name)) return;
  // install_elements fills states_ and kill_elements empties it, so this catches an update before
  // the one or after the other.
  if (states_.empty()) {
    violation(std::string(kPanelServicesLayout.update_elements.name) + " before host_install_elements");
    return;
  }
  for (ElementState& state : states_) update_element(state);
  // Refused calls have returned by now, so only full passes are counted.
  ++updates_;
}

void Host::generate_elements(ModuleAddress root, std::uint32_t generate_value) {
  log(TraceKind::Service, kPanelServicesLayout.generate_elements.name,
      {{"root", name_of(root)}, {"generate_value", std::to_string(generate_value)}});
  // As in query_elements, the states are left alone: the value only goes into the log, and the
  // root is checked.
  accept_root(root, kPanelServicesLayout.generate_elements.name);
}

void Host::draw_elements(ModuleAddress root) {
  log(TraceKind::Service, kPanelServicesLayout.draw_elements.name, {{"root", name_of(root)}});
  // Nothing is painted by this call; it leaves a trace entry and, for a bad root, a violation.
  accept_root(root, kPanelServicesLayout.draw_elements.name);
}

void Host::kill_elements(ModuleAddress root) {
  log(TraceKind::Service, kPanelServicesLayout.kill_elements.name, {{"root", name_of(root)}});
  if (!accept_root(root, kPanelServicesLayout.kill_elements.name)) return;
  // This is recorded but not refused: the elements are still torn down below.
  if (registered_) violation(std::string(kPanelServicesLayout.kill_elements.name) + " while the mouse regions are still registered");
  for (ElementState& state : states_) {
    const RecordView element = record(state);
    // The host's words in the module's records are zeroed before release_lent runs, so the image
    // and text fields are not left pointing at memory already given back. Those two lie outside
    // the base and are therefore cleared by kind.
    for (const Field* word : {&kElementBaseLayout.host_owned_a, &kElementBaseLayout.host_owned_b,
                              &kElementBaseLayout.host_owned_c})
      element.set_host_word(*word, 0);
    if (state.kind == kStaticImageElement) element.set_host_word(kStaticImageLayout.host_image_record, 0);
    if (state.kind == kStringElement) element.set_host_word(kStringLayout.text_buffer, 0);
    release_lent(state);
  }
  states_.clear();
  installed_ = false;
}
