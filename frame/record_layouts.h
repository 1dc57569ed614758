#pragma once
// Every record of the frame, for a host that walks records field by field: an
// embedded record's field names its size entry, and its layout is found here.
#include "frame/panel_services.h"

inline constexpr RecordLayout kFrameRecordLayouts[] = {
    record_layout_of<Linkage>(),         record_layout_of<ImportEntry>(),   record_layout_of<ImportTable>(),
    record_layout_of<GaugeDescriptor>(), record_layout_of<VariableBinding>(), record_layout_of<ElementBase>(),
    record_layout_of<StaticImageElement>(), record_layout_of<ScalePoint>(),  record_layout_of<NeedleElement>(),
    record_layout_of<FailureEntry>(),    record_layout_of<SpriteGroup>(),   record_layout_of<SpriteElement>(),
    record_layout_of<StringElement>(),   record_layout_of<IconElement>(),   record_layout_of<MouseRegion>(),
    record_layout_of<PanelServices>(),
};

// The layout whose size entry this is; null for none of the frame's.
inline const RecordLayout* frame_record_layout(const RecordSize* size) {
  for (const RecordLayout& layout : kFrameRecordLayouts)
    if (layout.size == size) return &layout;
  return nullptr;
}

// A record's layout, as the frame keeps it for the host's lifetime.
template <typename Record>
const RecordLayout& layout_of() {
  return *frame_record_layout(&RecordFields<Record>::size);
}
