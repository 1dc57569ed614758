// The fuel flow gauge: one needle over a fourteen-point scale, fed by its value
// transform callback from the module-level variable 138.
#include "frame/bitmap_ids.h"
#include "gauges/fuel_flow/fuel_flow_dial.h"
#include "gauges/fuel_flow/fuel_flow_needle_callback.h"
#include "gauges/fuel_flow/fuel_flow_routines.h"

// Shared by the needle and the background, and closed by the empty entry.
static FailureEntry fuel_flow_failures[] = {
    {.system = 1, .response = 2},
    {.system = 10, .response = 1},
    {},
};

// Up to 1200 the points lie roughly evenly round the dial, but the last 800 units, from 1200 to
// 2000, take only about 4 degrees, so readings past the final mark barely move the needle. The
// callback does not clamp, so values beyond either end can arrive here.
static ScalePoint fuel_flow_scale[] = {
    {.dial = fuel_flow_dial::kAt0, .value = 0.0},
    {.dial = fuel_flow_dial::kAt100, .value = 100.0},
    {.dial = fuel_flow_dial::kAt200, .value = 200.0},
    {.dial = fuel_flow_dial::kAt300, .value = 300.0},
    {.dial = fuel_flow_dial::kAt400, .value = 400.0},
    {.dial = fuel_flow_dial::kAt500, .value = 500.0},
    {.dial = fuel_flow_dial::kAt600, .value = 600.0},
    {.dial = fuel_flow_dial::kAt700, .value = 700.0},
    {.dial = fuel_flow_dial::kAt800, .value = 800.0},
    {.dial = fuel_flow_dial::kAt900, .value = 900.0},
    {.dial = fuel_flow_dial::kAt1000, .value = 1000.0},
    {.dial = fuel_flow_dial::kAt1100, .value = 1100.0},
    {.dial = fuel_flow_dial::kAt1200, .value = 1200.0},
    {.dial = fuel_flow_dial::kAt2000, .value = 2000.0},
};

// The value comes through transform_callback, whose double argument it ignores; input_callback,
// which would receive a variable binding, stays null. The placement is written out as (157, 155)
// and does not follow kDialCentre, so moving one leaves the other where it is. scale_length has to
// match the fourteen points above.
static NeedleElement fuel_flow_needle = {
    .base = {.kind = kNeedleElement,
             .bitmap_id = kFirstElementBitmap,
             .placement = {157, 155},
             .anchor = {22, 22},
             .descriptor = &gauge_descriptor,
             .children = nullptr,
             .failures = fuel_flow_failures,
             .paint_flags = 0x3},
    .input = {.variable_id = 0},  // no input variable: the callback reads fuel_flow_var
    .input_callback = nullptr,
    .transform_callback = fuel_flow_needle_callback,
    .auxiliary = {150, 52},
    .scale = fuel_flow_scale,
    .scale_length = 14,
    .turn_rate_limit = 3,
};

// The needle hangs below the background in the element tree; the null pointer closes the list.
static ElementBase* fuel_flow_background_children[] = {&fuel_flow_needle.base, nullptr};

// Unlike the needle's art, whose pivot is pixel (22, 22), this bitmap is anchored at its corner,
// placed 9 pixels from the left.
static StaticImageElement fuel_flow_background = {
    .base = {.kind = kStaticImageElement,
             .bitmap_id = kBackgroundBitmap,
             .placement = {9, 0},
             .anchor = {0, 0},
             .descriptor = &gauge_descriptor,
             .children = fuel_flow_background_children,
             .failures = fuel_flow_failures,
             .paint_flags = 0x3},
};

// The descriptor holds the address of this pointer, not the element itself.
ElementBase* gauge_root_cell = &fuel_flow_background.base;

// A parent with no child regions and a help number of 0: the face handles no clicks.
MouseRegion gauge_mouse_regions[] = {
    {.kind = kRegionParent, .box = {0, 0, 0, 0}, .cursor = -1, .help_text = 0},
    MOUSE_PARENT_END,
    MOUSE_LIST_END,
};

// Init and update are the gauge's own, because fuel_flow_var belongs to no element. With the
// frame's routines in their place it would be neither bound nor refreshed, and the needle would
// get no new readings.
GaugeDescriptor gauge_descriptor = {
    .version = kDescriptorVersion,
    .name = "dd_ff",
    .root_cell = &gauge_root_cell,
    .query = frame::gauge_query,
    .install = frame::gauge_install,
    .init = fuel_flow::gauge_init,
    .update = fuel_flow::gauge_update,
    .generate = frame::gauge_generate,
    .draw = frame::gauge_draw,
    .kill = frame::gauge_kill,
    .default_size = 57,
};
