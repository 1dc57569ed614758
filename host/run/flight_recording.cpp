/*
 * Turns CSV text into flat row-by-row arrays and looks them up again by time.
 * read_flight_recording loads the file within its size bound and hands the text to
 * parse_flight_recording, which resolves the header into columns and then checks each row against
 * them. Variable and failure values go to separate arrays, each in header order, so an entry lies
 * at row * columns of that sort + index. A recording the parser returns has at least one row and
 * strictly rising times; row_at, apply and failed_systems rely on both.
 */
#include "host/run/flight_recording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

#include "host/inspect/bounded_file.h"

namespace {

constexpr std::string_view kFailurePrefix = "fail:";

// Dropping '\r' lets files with CRLF line ends through, as lines are split at '\n' alone. The
// result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Returns at least one field, so the parser may use front() unchecked. Empty fields are kept:
// "1,,2" gives three, and a trailing comma adds an empty last one, which number_of then refuses.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(trimmed(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

std::optional<double> number_of(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end check refuses "12x". It also
  // accepts "inf" and "nan", which isfinite turns away.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Takes plain decimal digits that fit 32 bits: "-1", "+5" and 4294967296 are all refused.
std::optional<std::uint32_t> id_of(std::string_view text) {
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return id;
}

// Errors name the file and, when there is one, the line.
class Reader {
 public:
  explicit Reader(const std::string& origin) : origin_(origin) {}
  [[noreturn]] void fail(const std::string& what) const {
    throw FlightRecordingError(origin_ + (line_ > 0 ? ":" + std::to_string(line_) : "") + ": " + what);
  }
  void at_line(std::size_t line) { line_ = line; }

 private:
  // A reference, so the origin string must outlive the reader.
  const std::string& origin_;
  std::size_t line_ = 0;
};

enum class ColumnKind { Variable, Failure };
struct Column {
  ColumnKind kind;
  std::uint32_t id;
  std::string name;  // a variable's: the heading's, else the catalogue's
};

// A catalogue name is tried before an id. "138" is an id that takes its name from the catalogue if
// it is there, "80:roll" is id 80 named roll, and "80:" is refused for its empty name. A "fail:"
// heading without a valid id falls through to the error at the end.
Column column_of(std::string_view heading, const Reader& reader) {
  if (heading.starts_with(kFailurePrefix)) {
    if (const auto system = id_of(heading.substr(kFailurePrefix.size()))) return {ColumnKind::Failure, *system, ""};
  } else if (const CatalogueVariable* known = find_catalogue_variable(heading)) {
    return {ColumnKind::Variable, known->id, std::string(known->name)};
  } else {
    const std::size_t colon = heading.find(':');
    const auto id = id_of(heading.substr(0, colon));
    if (id && colon == std::string_view::npos) {
      const CatalogueVariable* named = find_catalogue_variable(*id);
      return {ColumnKind::Variable, *id, named == nullptr ? "" : std::string(named->name)};
    }
    if (id && colon + 1 < heading.size()) return {ColumnKind::Variable, *id, std::string(heading.substr(colon + 1))};
  }
  reader.fail("unknown column heading '" + std::string(heading) +
              "' (expected a variable's name, ID, ID:name or fail:SYSTEM)");
}

}  // namespace

FlightRecording parse_flight_recording(const std::string& text, const std::string& origin) {
  Reader reader(origin);
  FlightRecording recording;
  std::vector<Column> columns;
  bool have_header = false;
  std::size_t line_number = 0;
  for (std::size_t start = 0; start < text.size();) {
    // When no newline is left, the minimum turns npos into the end of the text, so a last line
    // without a line end is still read.
    const std::size_t newline = std::min(text.find('\n', start), text.size());
    const std::string_view line = trimmed(std::string_view(text).substr(start, newline - start));
    start = newline + 1;
    // Counted before empty lines are skipped, so errors give the line's true position in the file.
    reader.at_line(++line_number);
    if (line.empty()) continue;
    const std::vector<std::string_view> fields = fields_of(line);

    if (!have_header) {
      if (fields.front() != "time") reader.fail("the first column is '" + std::string(fields.front()) + "', not time");
      std::set<std::string> seen;
      for (std::size_t i = 1; i < fields.size(); ++i) {
        const Column column = column_of(fields[i], reader);
        // Built from the id, so a variable given once by name and once by id counts as a repeat,
        // while variable 2 and fail:2 may stand side by side.
        const std::string key = (column.kind == ColumnKind::Failure ? "fail:" : "") + std::to_string(column.id);
        if (!seen.insert(key).second) reader.fail("column '" + std::string(fields[i]) + "' repeats " + key);
        columns.push_back(column);
        if (column.kind == ColumnKind::Failure) {
          recording.systems_.push_back(column.id);
        } else {
          recording.variables_.push_back({column.id, column.name});
        }
      }
      have_header = true;
      continue;
    }

    if (recording.times_.size() == kFlightRecordingMaxRows)
      reader.fail("more than " + std::to_string(kFlightRecordingMaxRows) + " rows");
    if (fields.size() != columns.size() + 1)
      reader.fail(std::to_string(fields.size()) + " fields where the header has " + std::to_string(columns.size() + 1));
    const auto time = number_of(fields[0]);
    if (!time) reader.fail("time '" + std::string(fields[0]) + "' is not a number");
    // Strictly rising times keep the divisor in apply above zero and the list sorted for the
    // binary search in row_at.
    if (!recording.times_.empty() && *time <= recording.times_.back()) {
      std::ostringstream why;
      why << "time " << *time << " does not rise after " << recording.times_.back();
      reader.fail(why.str());
    }
    recording.times_.push_back(*time);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string_view field = fields[i + 1];
      const auto value = number_of(field);
      const std::string heading = columns[i].kind == ColumnKind::Failure ? "fail:" + std::to_string(columns[i].id)
                                                                         : std::to_string(columns[i].id);
      if (!value) reader.fail("column " + heading + ": '" + std::string(field) + "' is not a number");
      if (columns[i].kind == ColumnKind::Variable) {
        recording.values_.push_back(*value);
      } else {
        if (*value != 0.0 && *value != 1.0) reader.fail("column " + heading + ": '" + std::string(field) + "' is not 0 or 1");
        recording.failed_.push_back(*value == 1.0 ? 1 : 0);
      }
    }
  }
  reader.at_line(0);
  if (!have_header) reader.fail("empty file: no header and no rows");
  if (recording.times_.empty()) reader.fail("no rows after the header");
  return recording;
}

FlightRecording read_flight_recording(const std::string& path) {
  std::string text;
  try {
    text = read_bounded_text_file(path, kFlightRecordingMaxBytes);
  } catch (const FileReadError& e) {
    // Reported apart from other read errors so that the message can give the size and the limit.
    if (e.kind() == FileReadError::Kind::too_large)
      throw FlightRecordingError(path + ": file too large (" + std::to_string(e.size()) + " bytes, at most " +
                                 std::to_string(kFlightRecordingMaxBytes) + ")");
    throw FlightRecordingError(path + ": cannot read: " + e.what());
  }
  return parse_flight_recording(text, path);
}

std::size_t FlightRecording::row_at(double time) const {
  // Finds the first row later than the time; the one before it is the row wanted. With rows at 0,
  // 1.5 and 3, time 1.5 gives row 1, 2 gives 1, 10 gives 2, and -1 gives 0.
  const auto after = std::upper_bound(times_.begin(), times_.end(), time);
  return after == times_.begin() ? 0 : std::size_t(after - times_.begin()) - 1;
}

void FlightRecording::apply(double time, Simulation& simulation, const SystemState& system_state) const {
  const std::size_t row = row_at(time);
  const std::size_t count = variables_.size();
  // False before the first row, exactly on a row and from the last row on; there the row's own
  // values are used and row + 1 is not read.
  const bool between = time > times_[row] && row + 1 < times_.size();
  const double fraction = between ? (time - times_[row]) / (times_[row + 1] - times_[row]) : 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double here = values_[row * count + i];
    // With 0 at time 0 and 5600 at 1.5, time 0.75 gives the fraction 0.5 and the value 2800.
    const double value = between ? here + (values_[(row + 1) * count + i] - here) * fraction : here;
    simulation.set(variables_[i].id, value);
  }
  // An empty function is allowed: the variables are set and the failures go unreported.
  if (!system_state) return;
  for (std::size_t i = 0; i < systems_.size(); ++i) system_state(systems_[i], failed_[row * systems_.size() + i] != 0);
}

// Takes the same row as apply, so both agree on what has failed at a given time.
std::set<std::uint32_t> FlightRecording::failed_systems(double time) const {
  std::set<std::uint32_t> failed;
  const std::size_t row = row_at(time);
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (failed_[row * systems_.size() + i] != 0) failed.insert(systems_[i]);
  return failed;
}
