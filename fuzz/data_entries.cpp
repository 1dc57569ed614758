/*
 * Runs the bitmap, panel file and flight recording readers on arbitrary bytes and drops what they
 * return. Each entry catches just the error type by which its reader refuses input, so an
 * exception of another type reaches the caller.
 */
#include <string>

#include "fuzz/fuzz_entries.h"
#include "host/inspect/bitmap.h"
#include "host/inspect/bitmap_pack.h"
#include "host/run/flight_recording.h"
#include "host/run/panel.h"

namespace {

std::string text_of(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

void fuzz_bitmap(std::span<const std::uint8_t> bytes) {
  try {
    // The size test comes first, so empty and one-byte inputs never have their bytes indexed and
    // go to decode_dib.
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
      decode_bmp_file(bytes);
    else
      decode_dib(bytes);
  } catch (const std::runtime_error&) {
  }
}

void fuzz_bitmap_pack(std::span<const std::uint8_t> bytes) {
  try {
    for (const auto& [id, file] : read_bitmap_pack(bytes)) decode_bmp_file(file);
  } catch (const std::runtime_error&) {
  }
}

void fuzz_panel_file(std::span<const std::uint8_t> bytes) {
  try {
    // Module paths lead nowhere: the reader's checks of the text are what is read here.
    parse_panel_file(text_of(bytes), "/nonexistent/fuzz/panel.json");
  } catch (const PanelFileError&) {
  }
}

void fuzz_flight_recording(std::span<const std::uint8_t> bytes) {
  try {
    const FlightRecording recording = parse_flight_recording(text_of(bytes), "fuzz.csv");
    // Queries an accepted recording at its start and halfway: one running from 10 to 20 is asked
    // at 10 and 15.
    recording.failed_systems(recording.start());
    recording.failed_systems((recording.start() + recording.end()) / 2);
  } catch (const FlightRecordingError&) {
  }
}
