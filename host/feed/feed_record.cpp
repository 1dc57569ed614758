/*
 * Converts between record text and numbers in both directions. Incoming lines are cut at the
 * side's separator, trimmed and checked field by field, and problems are returned as values rather
 * than thrown. Outgoing values are joined with the input side's own separators.
 */
#include "host/feed/feed_record.h"

#include <charconv>
#include <cmath>

const char* record_problem_text(RecordProblem problem) {
  switch (problem) {
    case RecordProblem::None: return "none";
    case RecordProblem::FieldCount: return "a wrong number of fields";
    case RecordProblem::NotANumber: return "a field that is not a number";
    case RecordProblem::TooLong: return "a datagram too long";
  }
  return "?";
}

RecordProblem parse_feed_record(const FeedProtocolSide& output, std::string_view line, FeedRecord& record) {
  // The record is reused, and after a problem it holds the fields read before it, so its values
  // count only when None is returned.
  record.values.clear();
  while (true) {
    // The separator is sought before blanks are trimmed, so a tab can serve as one. When none is
    // left, the last field is the rest of the line.
    const std::size_t end = line.find(output.var_separator);
    std::string_view field = line.substr(0, end);
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t' || field.back() == '\r')) field.remove_suffix(1);
    // Stops at the first surplus field: with two fields, "1,2,3" ends here at "3", while "1" alone
    // is caught by the count after the loop.
    if (record.values.size() == output.fields.size()) return RecordProblem::FieldCount;
    double value = 0;
    // The number must fill the whole field, so "1.5x" is refused; from_chars accepts "inf" and
    // "nan", hence the test for a finite value. It ignores the locale, so the decimal sign is
    // always a point.
    const auto [stop, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || stop != field.data() + field.size() || !std::isfinite(value))
      return RecordProblem::NotANumber;
    record.values.push_back(value);
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + output.var_separator.size());
  }
  return record.values.size() == output.fields.size() ? RecordProblem::None : RecordProblem::FieldCount;
}

std::string feed_number(double value) {
  char digits[32];
  // Writes the shortest digits that read back as the same double, so 0.1 goes out as "0.1".
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, error == std::errc() ? end : digits);
}

std::string feed_input_line(const FeedProtocolSide& input, const std::vector<double>& values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += input.var_separator;
    line += feed_number(values[i]);
  }
  // A side that names no line separator still gets its record ended, with a newline.
  return line + (input.line_separator.empty() ? std::string("\n") : input.line_separator);
}
