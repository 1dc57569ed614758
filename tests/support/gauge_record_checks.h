#pragma once
// Holds a module's decoded records against the expected table (gtest
// expectations; a failure names the element or region and the field).
#include <map>
#include <vector>

#include "host/inspect/static_module.h"
#include "tests/support/expected_gauges.h"

// Linkage, ImportTable, the descriptor and the element tree, every field: those
// the table names hold its values, and every other is zero. Read from a loaded
// module, the services entry holds the host's table.
enum class RecordsReadFrom { File, LoadedModule };
void expect_gauge_records(const StaticModule& actual, const ExpectedGauge& expected,
                          RecordsReadFrom source = RecordsReadFrom::File);
void expect_gauge_regions(const std::vector<DecodedRecord>& actual, const ExpectedGauge& expected);
// Exactly the expected bitmaps, each of its size and depth.
void expect_gauge_bitmaps(const std::map<std::int32_t, Bitmap>& actual, const ExpectedGauge& expected);

// What holds for any sound gauge, whatever its design: scale tables in ascending
// order, region boxes inside the background's face, every bitmap a record names
// (and a sprite's window, an icon's further pictures) present.
void expect_sound_gauge_data(const StaticModule& module, const std::vector<DecodedRecord>& regions);
