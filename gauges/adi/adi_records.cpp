// The attitude director indicator: a horizon sphere shifted by pitch and turned
// by bank, and a bank ring turned by bank, both sprites seen through the window
// bitmaps paired with their textures.
#include "frame/bitmap_ids.h"
#include "frame/runtime/gauge_routines.h"
#include "gauges/adi/adi_pitch_callback.h"

// One list shared by the background, sphere and ring, so a change here affects all three. The
// empty entry closes it.
static FailureEntry adi_failures[] = {
    {.system = 8, .response = 0},
    {},
};

// Only the turn moves the ring: both shifts have factor 0.0. Variable 80 is multiplied by -1.0, so
// a value of 20 becomes -20.
static SpriteElement adi_ring = {
    .base = {.kind = kSpriteElement,
             .bitmap_id = kSecondSpriteBitmap,
             .placement = {27, 29},
             .anchor = {72, 75},
             .descriptor = &gauge_descriptor,
             .children = nullptr,
             .failures = adi_failures,
             .paint_flags = 0x1},
    .horizontal = {.input = {.variable_id = 0}, .input_callback = nullptr, .factor = 0.0},
    .vertical = {.input = {.variable_id = 0}, .input_callback = nullptr, .factor = 0.0},
    .turn = {.input = {.variable_id = 80}, .input_callback = nullptr, .factor = -1.0},
    .magnification_x = 1.0f,
    .magnification_y = 1.0f,
    .window_reference = {45, 47},
};

static ElementBase* adi_sphere_children[] = {&adi_ring.base, nullptr};

// The vertical input passes through the callback before the factor: 10 becomes 19.3, and
// everything from 43 up stays at 82.99. The turn uses the same variable and factor as the ring's,
// so the two rotate together; change both or they drift apart.
static SpriteElement adi_sphere = {
    .base = {.kind = kSpriteElement,
             .bitmap_id = kFirstElementBitmap,
             .placement = {26, 29},
             .anchor = {72, 75},
             .descriptor = &gauge_descriptor,
             .children = adi_sphere_children,
             .failures = adi_failures,
             .paint_flags = 0x1},
    .horizontal = {.input = {.variable_id = 0}, .input_callback = nullptr, .factor = 0.0},
    .vertical = {.input = {.variable_id = 78}, .input_callback = adi_pitch_callback, .factor = 1.93},
    .turn = {.input = {.variable_id = 80}, .input_callback = nullptr, .factor = -1.0},
    .magnification_x = 1.0f,
    .magnification_y = 1.0f,
    .window_reference = {45, 45},
};

// The elements form a chain, background to sphere to ring, and each child list ends with a null
// pointer.
static ElementBase* adi_background_children[] = {&adi_sphere.base, nullptr};

static StaticImageElement adi_background = {
    .base = {.kind = kStaticImageElement,
             .bitmap_id = kBackgroundBitmap,
             .placement = {0, 0},
             .anchor = {0, 0},
             .descriptor = &gauge_descriptor,
             .children = adi_background_children,
             .failures = adi_failures,
             .paint_flags = 0x1},
};

ElementBase* gauge_root_cell = &adi_background.base;

// A single parent region with an empty box and no children; the first end marker closes the
// parent, the second the whole list.
MouseRegion gauge_mouse_regions[] = {
    {.kind = kRegionParent, .box = {0, 0, 0, 0}, .cursor = -1, .help_text = 0xA505},
    MOUSE_PARENT_END,
    MOUSE_LIST_END,
};

// The elements point back to this descriptor, which holds the address of the root pointer rather
// than of the background itself.
GaugeDescriptor gauge_descriptor = {
    .version = kDescriptorVersion,
    .name = "XJ_tavolern.adi",
    .root_cell = &gauge_root_cell,
    .query = frame::gauge_query,
    .install = frame::gauge_install,
    .init = frame::gauge_init,
    .update = frame::gauge_update,
    .generate = frame::gauge_generate,
    .draw = frame::gauge_draw,
    .kill = frame::gauge_kill,
    .default_size = 89,
};
