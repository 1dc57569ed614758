/*
 * Holds record sizes and byte offsets as constants for 4-byte and 8-byte pointers, so that code
 * can pick a table by pointer width at run time. Two macros compare a compiled struct with the
 * table for the build's own pointer size, and a mismatch stops the build.
 */
#pragma once
// Offsets of every record field in the two layouts a module may have: 32-bit
// pointers (the simulator's Windows modules) and 64-bit pointers (native and
// 64-bit Windows modules). The numbers are those the frame pins beside each
// record; the native build checks its own layout against them.
#include <cstddef>

#include "frame/panel_services.h"

// Field names must equal those of the records, since RECORD_LAYOUT_MATCHES uses one name for both
// the struct and the table. Each group starts with the record's size, and the rest are offsets
// from its start. The two tables fill the groups by position, so a field added or moved here must
// be added or moved in both.
struct RecordLayout {
  std::size_t pointer;
  struct { std::size_t size, module_kind, load, unload, zero, gauges; } linkage;
  struct { std::size_t size, id, services; } import_entry;
  struct {
    std::size_t size, version, name, root_cell, query, install, init, update, generate, draw, kill, zero_after_routines,
        default_size, zero_tail;
  } descriptor;
  struct { std::size_t size, variable_id, host_owned_a, host_owned_b, current_value, host_owned_tail; } variable;
  // The element records begin with this base: the first field listed for image, needle, sprite,
  // string and icon sits at base.size, which is 60 or 84.
  struct {
    std::size_t size, kind, bitmap_id, placement, host_owned_a, host_owned_b, anchor, descriptor, host_owned_c, children,
        failures, paint_flags, instrument_flags, zero;
  } base;
  struct { std::size_t size, host_image_record, host_owned; } image;
  struct { std::size_t size, dial, value, angle; } scale_point;
  struct {
    std::size_t size, input, input_callback, transform_callback, zero, auxiliary, scale, scale_length, turn_rate_limit,
        host_owned;
  } needle;
  struct { std::size_t size, system, response, zero; } failure;
  // A sprite holds three of these in a row, so its offsets step by this size: 60, 100, 140 by 40,
  // and 84, 136, 188 by 52.
  struct { std::size_t size, input, input_callback, factor; } sprite_group;
  struct {
    std::size_t size, horizontal, vertical, turn, magnification_x, magnification_y, window_reference, host_owned;
  } sprite;
  struct {
    std::size_t size, input, zero_a, transform_callback, text_buffer, host_owned, box_width, box_height, zero_b,
        ink_colour, paper_colour, accent_colour, zero_c, typeface, typeface_weight, character_set, layout_flags,
        character_count, zero_d;
  } string;
  struct { std::size_t size, input, input_callback, zero_a, picture_count, zero_b; } icon;
  struct { std::size_t size, kind, box, cursor, help_text, event_flags, key_event, handler, zero; } region;
};

// Embedded records explain the wider gaps: needle.input starts at 60 and holds a 28-byte variable,
// so input_callback is at 88.
inline constexpr RecordLayout kLayout32{
    .pointer = 4,
    .linkage = {32, 0, 4, 8, 12, 24},
    .import_entry = {8, 0, 4},
    .descriptor = {88, 0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48},
    .variable = {28, 0, 4, 8, 12, 20},
    .base = {60, 0, 4, 8, 16, 20, 24, 32, 36, 40, 44, 48, 52, 56},
    .image = {80, 60, 64},
    .scale_point = {24, 0, 8, 16},
    .needle = {224, 60, 88, 92, 96, 104, 112, 116, 120, 124},
    .failure = {12, 0, 4, 8},
    .sprite_group = {40, 0, 28, 32},
    .sprite = {320, 60, 100, 140, 180, 184, 188, 196},
    .string = {312, 60, 88, 180, 184, 188, 192, 196, 200, 208, 212, 216, 220, 248, 280, 284, 288, 292, 296},
    .icon = {136, 60, 88, 92, 112, 116},
    .region = {44, 0, 4, 20, 24, 28, 32, 36, 40},
};

// Pointers widen without alignment padding: linkage.load stays at 4 and unload moves from 8 to 12.
// The base grows by 24 bytes for its six pointer-wide fields, while scale_point and failure keep
// their numbers because nothing in them widens.
inline constexpr RecordLayout kLayout64{
    .pointer = 8,
    .linkage = {48, 0, 4, 12, 20, 32},
    .import_entry = {12, 0, 4},
    .descriptor = {124, 0, 4, 12, 20, 28, 36, 44, 52, 60, 68, 76, 80, 84},
    .variable = {36, 0, 4, 12, 20, 28},
    .base = {84, 0, 4, 8, 16, 24, 32, 40, 48, 56, 64, 72, 76, 80},
    .image = {124, 84, 92},
    .scale_point = {24, 0, 8, 16},
    .needle = {368, 84, 120, 128, 136, 144, 152, 160, 164, 168},
    .failure = {12, 0, 4, 8},
    .sprite_group = {52, 0, 36, 44},
    .sprite = {504, 84, 136, 188, 240, 244, 248, 256},
    .string = {356, 84, 120, 212, 220, 228, 236, 240, 244, 252, 256, 260, 264, 292, 324, 328, 332, 336, 340},
    .icon = {172, 84, 120, 128, 148, 152},
    .region = {48, 0, 4, 20, 24, 28, 32, 36, 44},
};

// Any width other than 4 gets the 64-bit table, so the caller must have settled the width as 4 or
// 8 beforehand.
inline constexpr const RecordLayout& layout_for_pointer_size(std::size_t pointer) {
  return pointer == 4 ? kLayout32 : kLayout64;
}

// The layout this program is built with must be the one the table gives for its pointer width.
#define RECORD_LAYOUT_MATCHES(Record, table, field) \
  static_assert(offsetof(Record, field) == layout_for_pointer_size(sizeof(void*)).table.field, #Record "::" #field)
// The size is checked apart from the offsets, since bytes added after the last field would leave
// the offsets as they were.
#define RECORD_SIZE_MATCHES(Record, table) \
  static_assert(sizeof(Record) == layout_for_pointer_size(sizeof(void*)).table.size, "size of " #Record)
