// What each element shows after an update: the host refreshes its input
// variables, calls its callbacks and applies any failed system's response.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/inspect/record_limits.h"
#include "host/inspect/windows_text.h"
#include "host/run/host.h"
#include "host/run/needle_motion.h"

// The list is scanned in order and the first entry whose system has failed decides. With systems 2
// and 5 both failed and the entries (5, 1), (2, 0), the element is hidden and the second entry is
// not looked at. An element whose list pointer is null or has a problem counts as unaffected.
FailureResponse Host::failure_of(const RecordView& element) const {
  if (failed_systems_.empty()) return FailureResponse::None;
  const PointerWord list = element.pointer(kElementBaseLayout.failures);
  if (!list.problem.empty() || list.target == 0) return FailureResponse::None;
  const RecordView entries(module_->memory(), list.target);
  for (std::size_t i = 0; i < kMaxFailures; ++i) {
    const RecordView entry = entries.next(kFailureLayout.size, i);
    const std::uint32_t system = entry.word(kFailureLayout.system), response = entry.word(kFailureLayout.response);
    // Only an entry with both words zero ends the list; system 0 with a non-zero response is still
    // an entry. kMaxFailures bounds the walk when no such end turns up.
    if (system == 0 && response == 0) break;
    if (failed_systems_.count(system) != 0) return failure_response_for(response);
  }
  return FailureResponse::None;
}

// Copies the table out of module memory on each needle update. On return state.scale holds at
// least one entry, which update_needle relies on when it takes scale.front().
void Host::read_scale(ElementState& state) const {
  const RecordView needle = record(state);
  const std::uint32_t length = needle.word(kNeedleLayout.scale_length);
  const PointerWord table = needle.pointer(kNeedleLayout.scale);
  // The length is checked before the resize below, so a bad word in the record cannot ask for a
  // huge allocation.
  if (length == 0 || length > kMaxScaleLength || !table.problem.empty() || table.target == 0)
    throw RecordAccessError("the needle's scale table is no longer a table of the module");
  const RecordView first(module_->memory(), table.target);
  state.scale.resize(length);
  for (std::uint32_t i = 0; i < length; ++i) {
    const RecordView entry = first.next(kScalePointLayout.size, i);
    state.scale[i] = {bounded(entry.point(kScalePointLayout.dial)), entry.real(kScalePointLayout.value),
                      entry.real(kScalePointLayout.angle)};
  }
}

// Returns 0 both when the element has no callback and when its pointer is refused. Callers skip
// the call in either case; only the refused pointer is reported as a violation.
ModuleAddress Host::callback_code(const ElementState& state, const RecordView& record, const Field& field) {
  // Read afresh at every call: module code may have changed the pointer since the load check.
  const PointerWord code = record.pointer(field);
  if (code.problem.empty() && code.target == 0) return 0;
  if (!code.problem.empty() || !module_->memory().is_code(code.target)) {
    violation(name_of(state.address) + ": " + field.name + " no longer points at the module's code; not called");
    return 0;
  }
  return code.target;
}

void Host::update_element(ElementState& state) {
  // Set first, because the update functions below branch on state.failure.
  state.failure = failure_of(record(state));
  // Nothing of the last shown state has been touched yet, which is what makes the element freeze.
  // A hidden element goes on to a full update, callbacks included.
  if (state.failure == FailureResponse::Freeze) return;
  switch (state.kind) {
    case kNeedleElement: update_needle(state); break;
    case kSpriteElement: update_sprite(state); break;
    case kStringElement: update_string(state); break;
    case kIconElement: update_icon(state); break;
    default: break;
  }
}

// The value passes from the input variable through the input callback and then the transform
// callback, each optional, before it becomes an angle on the scale.
void Host::update_needle(ElementState& state) {
  const RecordView needle = record(state);
  const auto& l = kNeedleLayout;
  read_scale(state);
  // Under Rest this first scale value stands: neither the variable nor a callback is consulted.
  double value = state.scale.front().value;
  if (state.failure != FailureResponse::Rest) {
    const RecordView input = needle.record(l.input);
    if (input.word(kVariableLayout.variable_id) != 0) refresh(input);
    value = input.real(kVariableLayout.current_value);
    const std::string name = name_of(state.address);
    if (const ModuleAddress callback = callback_code(state, needle, l.input_callback); callback != 0) {
      const RunningCallback running(*this);
      // The input callback gets the address of the variable's record, not its value, and its
      // result replaces the value read above. The transform callback below takes that result as
      // its argument.
      value = module_->calls().input_callback(callback, input.address(), l.input_callback.name);
      log(TraceKind::Callback, "input callback", {{"element", name}, {"result", trace_number(value)}});
    }
    if (const ModuleAddress callback = callback_code(state, needle, l.transform_callback); callback != 0) {
      const double argument = value;
      const RunningCallback running(*this);
      value = module_->calls().value_transform(callback, argument, l.transform_callback.name);
      log(TraceKind::Callback, "value transform callback",
          {{"element", name}, {"argument", trace_number(argument)}, {"result", trace_number(value)}});
    }
  }
  // A value that is no number, or an infinite one, leaves the needle at rest.
  if (!std::isfinite(value)) value = state.scale.front().value;
  const PixelPoint placement = bounded(needle.point(kElementBaseLayout.placement));
  NeedlePose target = needle_pose(placement, state.scale, value);
  if (!std::isfinite(target.angle) || !std::isfinite(target.radius))  // a scale table of values that are no numbers
    target = needle_pose(placement, state.scale, std::nan(""));
  state.value = value;
  state.target_angle = target.angle;
  // state.angle is both the angle left by the previous update and the new one, so the turn is
  // limited from where the needle last stood. The dial point is then computed from this limited
  // angle, not from target_angle, and so follows the needle while it is still turning.
  state.angle = limit_turn(state.angle, target.angle, needle.signed_word(l.turn_rate_limit));
  point_along(placement, state.angle, target.radius, state.point_x, state.point_y);
}

// The result is the variable's value, or the input callback's result when there is one, times the
// group's factor: a value of 20 with a factor of 1.5 gives 30.
double Host::group_value(ElementState& state, const RecordView& group, const char* which) {
  const RecordView input = group.record(kSpriteGroupLayout.input);
  if (input.word(kVariableLayout.variable_id) != 0) refresh(input);
  double value = input.real(kVariableLayout.current_value);
  if (const ModuleAddress callback = callback_code(state, group, kSpriteGroupLayout.input_callback); callback != 0) {
    const std::string what = std::string(which) + " input callback";
    const RunningCallback running(*this);
    value = module_->calls().input_callback(callback, input.address(), what.c_str());
    log(TraceKind::Callback, what, {{"element", name_of(state.address)}, {"result", trace_number(value)}});
  }
  return value * group.real(kSpriteGroupLayout.factor);
}

void Host::update_sprite(ElementState& state) {
  if (state.failure == FailureResponse::Rest) {
    state.sprite[0] = state.sprite[1] = state.sprite[2] = 0;
    return;
  }
  const RecordView sprite = record(state);
  state.sprite[0] = group_value(state, sprite.record(kSpriteLayout.horizontal), "horizontal");
  state.sprite[1] = group_value(state, sprite.record(kSpriteLayout.vertical), "vertical");
  state.sprite[2] = group_value(state, sprite.record(kSpriteLayout.turn), "turn");
  // Values that are no numbers, or infinite, leave the sprite at rest; a shift
  // beyond this moves the texture out of any window, and keeps the drawing's arithmetic finite.
  constexpr double kFarthestShift = 1e6;
  // One bad group puts all three to rest: 12, NaN, 90 becomes 0, 0, 0.
  if (!std::all_of(std::begin(state.sprite), std::end(state.sprite), [](double v) { return std::isfinite(v); })) {
    state.sprite[0] = state.sprite[1] = state.sprite[2] = 0;
    return;
  }
  // Only the two shifts are clamped; the turn keeps its full value in degrees.
  state.sprite[0] = std::clamp(state.sprite[0], -kFarthestShift, kFarthestShift);
  state.sprite[1] = std::clamp(state.sprite[1], -kFarthestShift, kFarthestShift);
}

void Host::update_string(ElementState& state) {
  if (state.failure == FailureResponse::Blank || state.failure == FailureResponse::Rest) {
    state.text.clear();
    return;
  }
  const RecordView text = record(state);
  const auto& l = kStringLayout;
  const RecordView input = text.record(l.input);
  if (input.word(kVariableLayout.variable_id) != 0) refresh(input);
  const double value = input.real(kVariableLayout.current_value);
  state.value = value;
  const ModuleAddress callback = callback_code(state, text, l.transform_callback);
  // Without a callback to call, the text stays as the previous update left it, though state.value
  // is already new.
  if (callback == 0) return;
  // The count leaves out the terminating zero, hence one more byte of capacity. With 8 characters
  // the capacity is 9, the guard starts at offset 9 and the local buffer has 9 + 16 = 25 bytes.
  const std::size_t characters = text.word(l.character_count);
  const std::size_t capacity = characters + 1;
  std::vector<std::uint8_t> buffer(capacity + kTextGuardBytes, kTextGuardByte);
  const ModuleMemory& memory = module_->memory();
  // Only the guard part is written afresh before the call; the text area in the module still holds
  // what the previous call left there.
  memory.write(state.text_buffer + capacity, buffer.data() + capacity, kTextGuardBytes);
  // Set before each call, so the callback finds the lent buffer even if the word in the record has
  // changed since the last update.
  text.set_host_word(l.text_buffer, state.text_buffer);
  double result = 0;
  {
    const RunningCallback running(*this);
    result = module_->calls().value_transform(callback, value, l.transform_callback.name);
  }
  memory.read(state.text_buffer, buffer.data(), buffer.size());
  const char* written = reinterpret_cast<const char*>(buffer.data());
  // The search stops at capacity, so a length equal to capacity means that no terminating zero was
  // found. With 8 characters that length is 9, and the minimum below cuts the text back to 8.
  const std::size_t length = strnlen(written, capacity);
  state.text = utf8_from_windows_1252(std::string_view(written, std::min(length, characters)));
  log(TraceKind::Callback, "value transform callback",
      {{"element", name_of(state.address)}, {"argument", trace_number(value)}, {"result", trace_number(result)}, {"text", state.text}});
  if (length == capacity) violation(name_of(state.address) + " wrote text without an end into its buffer");
  // Compares values only: a stray write that happens to store the guard byte itself goes
  // unnoticed.
  if (std::any_of(buffer.begin() + std::ptrdiff_t(capacity), buffer.end(), [](std::uint8_t b) { return b != kTextGuardByte; }))
    violation(name_of(state.address) + " wrote past the end of its text buffer");
}

void Host::update_icon(ElementState& state) {
  if (state.failure == FailureResponse::Blank) {
    // -1 stands for no picture, apart from 0, which is a real picture and the one shown at rest.
    state.picture = -1;
    return;
  }
  const RecordView icon = record(state);
  const auto& l = kIconLayout;
  const RecordView input = icon.record(l.input);
  if (input.word(kVariableLayout.variable_id) != 0) refresh(input);
  double value = input.real(kVariableLayout.current_value);
  // At rest the callback is skipped, although the variable has been refreshed; the value is
  // replaced by 0 further down.
  const ModuleAddress callback = state.failure == FailureResponse::Rest ? 0 : callback_code(state, icon, l.input_callback);
  if (callback != 0) {
    const RunningCallback running(*this);
    value = module_->calls().input_callback(callback, input.address(), l.input_callback.name);
    log(TraceKind::Callback, "input callback", {{"element", name_of(state.address)}, {"result", trace_number(value)}});
  }
  if (state.failure == FailureResponse::Rest) value = 0;
  // Keeps the value before it is held to the picture range, so it may be fractional, out of range
  // or NaN.
  state.value = value;
  // The result picks a picture; results outside the pictures are held to them.
  const double last = double(icon.word(l.picture_count) - 1);
  // With 4 pictures last is 3, so 2.9 gives picture 2, 7 gives 3 and -1.5 gives 0. NaN needs its
  // own test because fmin returns its other operand, which would select the last picture.
  state.picture = std::isnan(value) ? 0 : int(std::fmax(0.0, std::fmin(last, std::trunc(value))));
}
