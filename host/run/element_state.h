#pragma once
// What the host knows about one element of the installed tree: the values it
// computed at the last update, and the host-side buffers it lent the element.
#include <cstdint>
#include <string>
#include <vector>

#include "frame/element_records.h"
#include "host/inspect/module_memory.h"

// The record the background's first host-owned word points at.
struct HostImageRecord {
  std::uint32_t signature;  // kHostImageSignature
  std::uint32_t bitmap_id;  // gauge_install hands the host this word's address
  std::int32_t width;
  std::int32_t height;
};
inline constexpr std::uint32_t kHostImageSignature = 0x474D4948;  // "HIMG"

// A string's text buffer is lent with guard bytes after it, checked after every
// call of its callback, so a write past the buffer is seen.
inline constexpr std::size_t kTextGuardBytes = 16;
inline constexpr std::uint8_t kTextGuardByte = 0xA5;

// What a failed system does to an element, by the response code in its failure list.
enum class FailureResponse {
  None,
  Freeze,  // response 0: the element keeps the values it last showed, and is drawn so
  Hide,    // response 1: the element is not drawn; its children follow their own lists
  Rest,    // response 2: needles turn back to their first scale entry (under their
           // turn-rate limit), sprites to zero, strings show no text, icons picture 0
  Blank,   // response 3: strings show no text and icons no picture
};
FailureResponse failure_response_for(std::uint32_t response_code);
const char* failure_response_name(FailureResponse response);

struct ElementState {
  ModuleAddress address = 0;  // the element's record in the module
  std::uint32_t kind = 0;
  int parent = -1;
  int depth = 0;

  double value = 0;         // needle: the value shown; string: the value passed; icon: the callback's result
  double target_angle = 0;  // needle: where the value puts it
  double angle = 0;         // needle: where it stands after the turn-rate limit
  double point_x = 0, point_y = 0;  // needle: the dial point it points at
  // sprite: each group's value times its factor. Horizontal and vertical shift
  // the texture behind the window in pixels (positive right and down); turn turns
  // it in degrees (positive clockwise).
  // Values that are no numbers or infinite leave the sprite (and a needle) at rest.
  double sprite[3] = {0, 0, 0};
  std::string text;                 // string: the text its callback wrote, as UTF-8 (windows_text.h)
  int picture = 0;                  // icon: the picture shown
  FailureResponse failure = FailureResponse::None;

  std::vector<ScalePoint> scale;    // needle: its scale table as last read

  ModuleAddress text_buffer = 0;   // string: lent to the element, with a guard after it
  ModuleAddress image_record = 0;  // static image: the HostImageRecord lent to the element
};
