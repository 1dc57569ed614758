/*
 * Turns computed element states and call traces into the plain text the commands print.
 * describe_state picks its wording by element kind, formats numbers through fixed and adds a
 * failure note at the end, while print_trace writes straight to standard output. A kind with no
 * wording of its own gives an empty string, which a caller can test for.
 */
#include "tools/gaugehost/element_text.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "host/inspect/element_kinds.h"

std::string fixed(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

namespace {

// Needle angles run on past a full turn along a scale; a reader wants the dial direction.
double dial_direction(double angle) {
  // fmod keeps the sign of the angle, so -30 stays -30 and then becomes 330, while 725 becomes 5.
  const double turned = std::fmod(angle, 360.0);
  return turned < 0 ? turned + 360.0 : turned;
}

}  // namespace

std::string describe_state(const Host& host, int index) {
  const ElementState& s = host.elements()[std::size_t(index)];
  std::string line = "  element " + std::to_string(index) + " " + element_kind_name(s.kind);
  switch (s.kind) {
    case kNeedleElement:
      line += ": value " + fixed(s.value, 3) + ", angle " + fixed(dial_direction(s.angle)) + " deg (target " +
              fixed(dial_direction(s.target_angle)) + " deg), points at (" + std::to_string(std::lround(s.point_x)) + ", " + std::to_string(std::lround(s.point_y)) + ")";
      break;
    case kSpriteElement:
      line += ": horizontal " + fixed(s.sprite[0], 3) + " px, vertical " + fixed(s.sprite[1], 3) + " px, turn " +
              fixed(s.sprite[2], 3) + " deg";
      break;
    case kStringElement: line += ": value " + fixed(s.value, 3) + ", text \"" + s.text + "\""; break;
    case kIconElement:
      line += ": value " + fixed(s.value, 3) + ", picture " + std::to_string(s.picture);
      // Bitmap ids advance by three per picture from the record's base id: with base 10, picture 2
      // is bitmap 16. A negative picture has no bitmap to name.
      if (s.picture >= 0) line += " (bitmap " + std::to_string(host.record(s).signed_word(kElementBaseLayout.bitmap_id) + 3 * s.picture) + ")";
      break;
    // Returns at once, so these kinds get no failure note either.
    default: return {};
  }
  if (s.failure != FailureResponse::None) line += std::string(" [failed: ") + failure_response_name(s.failure) + "]";
  return line;
}

void print_trace(const Trace& trace) {
  std::cout << "trace:\n";
  for (const TraceEntry& e : trace) {
    std::cout << "  " << trace_kind_name(e.kind) << " " << e.name;
    for (const auto& [k, v] : e.args) std::cout << " " << k << "=" << v;
    std::cout << "\n";
  }
}

