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

const RecordSize* element_record_size(std::uint32_t kind) {
  switch (kind) {
    case kStaticImageElement: return &kStaticImageLayout.size;
    case kNeedleElement: return &kNeedleLayout.size;
    case kStringElement: return &kStringLayout.size;
    case kIconElement: return &kIconLayout.size;
    case kSpriteElement: return &kSpriteLayout.size;
    default: return nullptr;
  }
}
