// The oil pressure gauge: one needle over a dial graduated 0 to 50 PSI, driven by
// variable 183.
#include "frame/bitmap_ids.h"
#include "frame/runtime/gauge_routines.h"
#include "gauges/oil_pressure/oil_needle_callback.h"
#include "gauges/oil_pressure/oil_pressure_dial.h"

// The needle names a list with no entries; the background names none at all.
static FailureEntry oil_needle_failures[] = {
    {},
};

// The art builds its marks from these same three points, so a point changed in the dial header
// moves the needle's aim and the printed scale together. The values 0 and 50 are also the limits
// of the callback's clamp, which keeps its results within the scale.
static ScalePoint oil_scale[] = {
    {.dial = oil_pressure_dial::kAt0, .value = 0.0},
    {.dial = oil_pressure_dial::kAt20, .value = 20.0},
    {.dial = oil_pressure_dial::kAt50, .value = 50.0},
};

// The anchor (33, 7) is the pivot the needle's art is drawn around, and it comes to lie on the
// placement point, the dial's centre. If either the art or the anchor moves alone, the needle
// turns about the wrong pixel. Scaling and clamping are both done in the input callback, so the
// transform callback is null.
static NeedleElement oil_needle = {
    .base = {.kind = kNeedleElement,
             .bitmap_id = kFirstElementBitmap,
             .placement = oil_pressure_dial::kNeedlePlacement,
             .anchor = {33, 7},
             .descriptor = &gauge_descriptor,
             .children = nullptr,
             .failures = oil_needle_failures,
             .paint_flags = 0x3},
    .input = {.variable_id = 183},
    .input_callback = oil_needle_callback,
    .transform_callback = nullptr,
    .auxiliary = oil_pressure_dial::kAt0,
    .scale = oil_scale,
    .scale_length = 3,
    .turn_rate_limit = 0,
};

// Ends with a null pointer, as no count is kept.
static ElementBase* oil_background_children[] = {&oil_needle.base, nullptr};

// The root of the element tree; the needle is reached only through its children list.
static StaticImageElement oil_background = {
    .base = {.kind = kStaticImageElement,
             .bitmap_id = kBackgroundBitmap,
             .placement = {0, 0},
             .anchor = {0, 0},
             .descriptor = &gauge_descriptor,
             .children = oil_background_children,
             .failures = nullptr,
             .paint_flags = 0x1},
};

// Must outlive the descriptor, which keeps the address of this pointer.
ElementBase* gauge_root_cell = &oil_background.base;

// Only help is offered: the parent has no child region and so no handler.
MouseRegion gauge_mouse_regions[] = {
    {.kind = kRegionParent, .box = {0, 0, 0, 0}, .cursor = -1, .help_text = 0xA023},
    MOUSE_PARENT_END,
    MOUSE_LIST_END,
};

// This gauge uses the frame's routines throughout, since its one variable is the needle's own
// input.
GaugeDescriptor gauge_descriptor = {
    .version = kDescriptorVersion,
    .name = "OWK_JV3.oil_press2",
    .root_cell = &gauge_root_cell,
    .query = frame::gauge_query,
    .install = frame::gauge_install,
    .init = frame::gauge_init,
    .update = frame::gauge_update,
    .generate = frame::gauge_generate,
    .draw = frame::gauge_draw,
    .kill = frame::gauge_kill,
    .default_size = 250,
};
