// The exhaust gas temperature gauge of one engine: a main needle over 0 to 1200
// degrees and, on a sub-dial, a units needle that turns once per 100 degrees.
// The units needle is the background's child and the main needle its child.
#include "frame/bitmap_ids.h"
#include "frame/runtime/gauge_routines.h"
#include "gauges/egt/egt_build_parameters.h"
#include "gauges/egt/egt_dial.h"
#include "gauges/egt/egt_needle_callbacks.h"
#include "gauges/egt/egt_routines.h"

// Shared by both needles; the background carries no failure list.
static FailureEntry egt_failures[] = {
    {.system = 2, .response = 2},
    {},
};

// Clockwise from straight up these points stand near 130, 268 and 46 degrees, so each 600 degrees
// of temperature turns the needle about 138 degrees. The dial's artwork places its marks from the
// same points.
static ScalePoint egt_main_scale[] = {
    {.dial = egt_dial::kMainAt0, .value = 0.0},
    {.dial = egt_dial::kMainAt600, .value = 600.0},
    {.dial = egt_dial::kMainAt1200, .value = 1200.0},
};

// The callback gives whole numbers from 0 to 99, so 100 is never reached; its point only sets how
// far the needle turns for each degree above 50.
static ScalePoint egt_units_scale[] = {
    {.dial = egt_dial::kUnitsAt0, .value = 0.0},
    {.dial = egt_dial::kUnitsAt50, .value = 50.0},
    {.dial = egt_dial::kUnitsAt100, .value = 100.0},
};

// Both needles' input variables (id 1) are placeholders: the callbacks read the
// engine's temperature variable instead.
static NeedleElement egt_main_needle = {
    .base = {.kind = kNeedleElement,
             .bitmap_id = kFirstElementBitmap,
             .placement = egt_dial::kMainNeedlePlacement,
             .anchor = {0, 6},
             .descriptor = &gauge_descriptor,
             .children = nullptr,
             .failures = egt_failures,
             .paint_flags = 0x3},
    .input = {.variable_id = 1},
    .input_callback = egt_main_needle_callback,
    .transform_callback = nullptr,
    .auxiliary = egt_dial::kMainAt1000,
    .scale = egt_main_scale,
    .scale_length = 3,
    .turn_rate_limit = 0,
};

// The units callback looks at the ring without advancing it. Run before the main needle's
// callback, it shows the very sample that needle is about to take; run after it, the two would
// stand one reading apart.
static ElementBase* egt_units_needle_children[] = {&egt_main_needle.base, nullptr};

// The anchor is the pivot pixel painted in the needle's picture, and the placement is the centre
// of the sub-dial in the artwork. Changing either alone would turn the needle off its centre.
static NeedleElement egt_units_needle = {
    .base = {.kind = kNeedleElement,
             .bitmap_id = kSecondElementBitmap,
             .placement = egt_dial::kUnitsNeedlePlacement,
             .anchor = {8, 5},
             .descriptor = &gauge_descriptor,
             .children = egt_units_needle_children,
             .failures = egt_failures,
             .paint_flags = 0x3},
    .input = {.variable_id = 1},
    .input_callback = egt_units_needle_callback,
    .transform_callback = nullptr,
    .auxiliary = egt_dial::kUnitsAt0,
    .scale = egt_units_scale,
    .scale_length = 3,
    .turn_rate_limit = 0,
};

static ElementBase* egt_background_children[] = {&egt_units_needle.base, nullptr};

static StaticImageElement egt_background = {
    .base = {.kind = kStaticImageElement,
             .bitmap_id = kBackgroundBitmap,
             .placement = {0, 0},
             .anchor = {0, 0},
             .descriptor = &gauge_descriptor,
             .children = egt_background_children,
             .failures = nullptr,
             .paint_flags = 0x1},
};

// The descriptor stores the address of this pointer, and the elements point back to the
// descriptor.
ElementBase* gauge_root_cell = &egt_background.base;

// There is no child region here, so this gauge defines no click area and sends no key event.
MouseRegion gauge_mouse_regions[] = {
    {.kind = kRegionParent, .box = {0, 0, 0, 0}, .cursor = -1, .help_text = 0xA018},
    MOUSE_PARENT_END,
    MOUSE_LIST_END,
};

// Init is the one routine that is not the common one: it also binds the temperature record, which
// neither needle holds as its input.
GaugeDescriptor gauge_descriptor = {
    .version = kDescriptorVersion,
    .name = kEgtGaugeName,
    .root_cell = &gauge_root_cell,
    .query = frame::gauge_query,
    .install = frame::gauge_install,
    .init = egt::gauge_init,
    .update = frame::gauge_update,
    .generate = frame::gauge_generate,
    .draw = frame::gauge_draw,
    .kill = frame::gauge_kill,
    .default_size = 283,
};
