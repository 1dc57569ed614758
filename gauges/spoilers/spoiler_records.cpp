// The spoiler position indicator: one needle on the mean of the two spoiler
// halves, from IN to FULL; the face's left and right halves step the spoilers.
#include "frame/bitmap_ids.h"
#include "frame/runtime/gauge_routines.h"
#include "gauges/spoilers/spoiler_detent.h"
#include "gauges/spoilers/spoiler_dial.h"
#include "gauges/spoilers/spoiler_needle_callback.h"
#include "gauges/spoilers/spoiler_routines.h"

// Holds the end entry alone, so neither element that points here names a failure.
static FailureEntry spoiler_failures[] = {
    {},
};

// The last quarter is stretched: it turns the needle about 83 degrees, where each of the first
// three turns it between 54 and 59. The values are those of the variables, not percentages, so
// halves at 4096 and 12288 average 8192 and the needle points at 50.
static ScalePoint spoiler_scale[] = {
    {.dial = spoiler_dial::kIn, .value = 0.0},
    {.dial = spoiler_dial::kAt25, .value = 4096.0},
    {.dial = spoiler_dial::kAt50, .value = 8192.0},
    {.dial = spoiler_dial::kAt75, .value = 12288.0},
    {.dial = spoiler_dial::kFull, .value = 16383.0},
};

// The anchor is the left end of the bitmap's middle row, so the needle turns about its blunt end.
// Only variable 325 is bound as input; the callback fetches the other half itself. scale_length
// must follow the number of points above.
static NeedleElement spoiler_needle = {
    .base = {.kind = kNeedleElement,
             .bitmap_id = kFirstElementBitmap,
             .placement = spoiler_dial::kNeedlePlacement,
             .anchor = {0, 2},
             .descriptor = &gauge_descriptor,
             .children = nullptr,
             .failures = spoiler_failures,
             .paint_flags = 0x3},
    .input = {.variable_id = 325},
    .input_callback = spoiler_needle_callback,
    .transform_callback = nullptr,
    .auxiliary = spoiler_dial::kAt25,
    .scale = spoiler_scale,
    .scale_length = 5,
    .turn_rate_limit = 6,
};

// The null pointer tells where the children end.
static ElementBase* spoiler_background_children[] = {&spoiler_needle.base, nullptr};

// Covers the whole face, with the needle as its child.
static StaticImageElement spoiler_background = {
    .base = {.kind = kStaticImageElement,
             .bitmap_id = kBackgroundBitmap,
             .placement = {0, 0},
             .anchor = {0, 0},
             .descriptor = &gauge_descriptor,
             .children = spoiler_background_children,
             .failures = spoiler_failures,
             .paint_flags = 0x1},
};

ElementBase* gauge_root_cell = &spoiler_background.base;

// A box gives x, y, width and height, as the right half shows: it starts at 44 and is 43 wide. The
// two children must stand between their parent and MOUSE_PARENT_END. The left one steps toward IN
// and the right one toward FULL, each with its own cursor.
MouseRegion gauge_mouse_regions[] = {
    {.kind = kRegionParent, .box = {0, 0, 0, 0}, .cursor = -1, .help_text = 0xA123},
    {.kind = kRegionChild, .box = {0, 0, 43, 86}, .cursor = 2, .event_flags = 0x20000000, .handler = spoiler_step_down},
    {.kind = kRegionChild, .box = {44, 0, 43, 86}, .cursor = 1, .event_flags = 0x20000000, .handler = spoiler_step_up},
    MOUSE_PARENT_END,
    MOUSE_LIST_END,
};

// Install is the gauge's own because the second variable belongs to no element and must be bound
// before the needle callback first reads it. Update can stay the frame's, since the callback
// refreshes that variable itself.
GaugeDescriptor gauge_descriptor = {
    .version = kDescriptorVersion,
    .name = "vq4.spoilers",
    .root_cell = &gauge_root_cell,
    .query = frame::gauge_query,
    .install = spoilers::gauge_install,
    .init = frame::gauge_init,
    .update = frame::gauge_update,
    .generate = frame::gauge_generate,
    .draw = frame::gauge_draw,
    .kill = frame::gauge_kill,
    .default_size = 57,
};
