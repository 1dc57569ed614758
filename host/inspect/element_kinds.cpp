/*
 * Maps an element's kind word to a display name and to its record layout; both switches list the
 * same five kinds, so a new kind belongs in both.
 */
#include "host/inspect/element_kinds.h"

const char* element_kind_name(std::uint32_t kind) {
  switch (kind) {
    case kStaticImageElement: return "static image";
    case kNeedleElement: return "needle";
    case kStringElement: return "string";
    case kIconElement: return "icon";
    case kSpriteElement: return "sprite";
    default: return "unknown";
  }
}

// The layout's size field serves as the lookup key for frame_record_layout.
const RecordLayout* element_record_layout(std::uint32_t kind) {
  switch (kind) {
    case kStaticImageElement: return frame_record_layout(&kStaticImageLayout.size);
    case kNeedleElement: return frame_record_layout(&kNeedleLayout.size);
    case kStringElement: return frame_record_layout(&kStringLayout.size);
    case kIconElement: return frame_record_layout(&kIconLayout.size);
    case kSpriteElement: return frame_record_layout(&kSpriteLayout.size);
    default: return nullptr;
  }
}
