// The altitude selector: a five-digit readout of the selected altitude, two
// click areas beside the ALT SET knob that the host turns into its altitude
// setting key events, and an alert icon.
#include "frame/bitmap_ids.h"
#include "frame/runtime/gauge_routines.h"
#include "frame/key_event_ids.h"
#include "gauges/altitude_selector/altitude_alert_callback.h"
#include "gauges/altitude_selector/altitude_selector_records.h"
#include "gauges/altitude_selector/altitude_selector_routines.h"
#include "gauges/altitude_selector/altitude_text_callback.h"

VariableBinding alert_selected_altitude = {.variable_id = 109};

static FailureEntry altitude_failures[] = {
    {.system = 1, .response = 3},
    {},
};

// Both pictures (the first and its paired bitmap) are the same black square, placed outside the face.
static IconElement altitude_alert_icon = {
    .base = {.kind = kIconElement,
             .bitmap_id = kFirstElementBitmap,
             .placement = {-98, 67},
             .anchor = {0, 0},
             .descriptor = &gauge_descriptor,
             .children = nullptr,
             .failures = altitude_failures,
             .paint_flags = 0x7},
    .input = {.variable_id = 74},
    .input_callback = altitude_alert_callback,
    .picture_count = 2,
};

StringElement altitude_readout = {
    .base = {.kind = kStringElement,
             .bitmap_id = -1,
             .placement = {16, 7},
             .anchor = {0, 0},
             .descriptor = &gauge_descriptor,
             .children = nullptr,
             .failures = altitude_failures,
             .paint_flags = 0x7},
    .input = {.variable_id = 109},
    .transform_callback = altitude_text_callback,
    .text_buffer = nullptr,
    .box_width = 26,
    .box_height = 10,
    .ink_colour = 0xFFFFFF,
    .paper_colour = 0x000000,
    .accent_colour = 0x5C5C5C,
    .typeface = "Arial",
    .typeface_weight = 400,
    .character_set = 1,
    .layout_flags = 0x25,  // single line, centred vertically and horizontally
    .character_count = 5,
};

static ElementBase* altitude_background_children[] = {&altitude_alert_icon.base, &altitude_readout.base, nullptr};

static StaticImageElement altitude_background = {
    .base = {.kind = kStaticImageElement,
             .bitmap_id = kBackgroundBitmap,
             .placement = {0, 0},
             .anchor = {0, 0},
             .descriptor = &gauge_descriptor,
             .children = altitude_background_children,
             .failures = nullptr,
             .paint_flags = 0x11},
};

ElementBase* gauge_root_cell = &altitude_background.base;

// The two children send the host's selected-altitude key events themselves;
// no module code runs on a click.
MouseRegion gauge_mouse_regions[] = {
    {.kind = kRegionParent, .box = {0, 0, 0, 0}, .cursor = -1, .help_text = 0},
    {.kind = kRegionParent, .box = {0, 0, 75, 38}, .cursor = -1, .help_text = 0xA430},
    {.kind = kRegionChild,
     .box = {48, 22, 8, 10},
     .cursor = 2,
     .event_flags = 0x20200000,
     .key_event = kSelectedAltitudeDownEvent},
    {.kind = kRegionChild,
     .box = {66, 22, 8, 10},
     .cursor = 1,
     .event_flags = 0x20200000,
     .key_event = kSelectedAltitudeUpEvent},
    MOUSE_PARENT_END,
    MOUSE_PARENT_END,
    MOUSE_LIST_END,
};

GaugeDescriptor gauge_descriptor = {
    .version = kDescriptorVersion,
    .name = "MOLT4 AltSelector by RIGO",
    .root_cell = &gauge_root_cell,
    .query = frame::gauge_query,
    .install = altitude_selector::gauge_install,
    .init = frame::gauge_init,
    .update = frame::gauge_update,
    .generate = frame::gauge_generate,
    .draw = frame::gauge_draw,
    .kill = frame::gauge_kill,
    .default_size = 75,
};
