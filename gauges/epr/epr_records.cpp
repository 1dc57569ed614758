// The EPR gauge: one needle over a dial numbered 0 to 9, driven by variable 208.
#include "frame/bitmap_ids.h"
#include "frame/runtime/gauge_routines.h"
#include "gauges/epr/epr_dial.h"
#include "gauges/epr/epr_needle_callback.h"

// Both the needle and the background point at this list; the empty entry ends it, since no length
// is stored beside it.
static FailureEntry epr_failures[] = {
    {.system = 1, .response = 2},
    {.system = 2, .response = 2},
    {.system = 10, .response = 1},
    {},
};

// Values rise clockwise: about 140 degrees from 0 to 400, then about 147 from 400 to 800. A new
// point also needs scale_length in epr_needle raised, as the array carries no count of its own.
static ScalePoint epr_scale[] = {
    {.dial = epr_dial::kAt0, .value = 0.0},
    {.dial = epr_dial::kAt400, .value = 400.0},
    {.dial = epr_dial::kAt800, .value = 800.0},
};

// The anchor is a pixel of the 112 x 17 needle bitmap, the one that lies on the placement point,
// so redrawing the needle with another pivot means changing it here too. The division by 14
// happens in the input callback, which leaves nothing for a transform callback.
static NeedleElement epr_needle = {
    .base = {.kind = kNeedleElement,
             .bitmap_id = kFirstElementBitmap,
             .placement = epr_dial::kNeedlePlacement,
             .anchor = {6, 8},
             .descriptor = &gauge_descriptor,
             .children = nullptr,
             .failures = epr_failures,
             .paint_flags = 0x3},
    .input = {.variable_id = 208},
    .input_callback = epr_needle_callback,
    .transform_callback = nullptr,
    .auxiliary = {111, 9},
    .scale = epr_scale,
    .scale_length = 3,
    .turn_rate_limit = 6,
};

// The null pointer marks the end of the children and must stay last.
static ElementBase* epr_background_children[] = {&epr_needle.base, nullptr};

static StaticImageElement epr_background = {
    .base = {.kind = kStaticImageElement,
             .bitmap_id = kBackgroundBitmap,
             .placement = {0, 0},
             .anchor = {0, 0},
             .descriptor = &gauge_descriptor,
             .children = epr_background_children,
             .failures = epr_failures,
             .paint_flags = 0x1},
};

// A variable rather than a constant, because the descriptor stores its address. The gauges share
// this global name, so each one has to be linked into a module of its own.
ElementBase* gauge_root_cell = &epr_background.base;

// The parent carries only a help number; with no child region there is no handler for a click.
MouseRegion gauge_mouse_regions[] = {
    {.kind = kRegionParent, .box = {0, 0, 0, 0}, .cursor = -1, .help_text = 0xA413},
    MOUSE_PARENT_END,
    MOUSE_LIST_END,
};

GaugeDescriptor gauge_descriptor = {
    .version = kDescriptorVersion,
    .name = "Epr",
    .root_cell = &gauge_root_cell,
    .query = frame::gauge_query,
    .install = frame::gauge_install,
    .init = frame::gauge_init,
    .update = frame::gauge_update,
    .generate = frame::gauge_generate,
    .draw = frame::gauge_draw,
    .kill = frame::gauge_kill,
    .default_size = 57,
};
