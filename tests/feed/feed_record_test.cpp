// How a simulator's text records are read, and what is dropped.
#include "host/feed/feed_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

FeedProtocolSide three_fields() {
  // The fields are a name and a variable id each; parsing depends on their number and order.
  return {",", "\n", {{"pitch", 78}, {"bank", 80}, {"altitude", 74}}};
}

TEST(FeedRecord, ReadsEachFieldInOrder) {
  FeedRecord record;
  ASSERT_EQ(parse_feed_record(three_fields(), "42.308,-0.918,2886.8", record), RecordProblem::None);
  EXPECT_EQ(record.values, (std::vector<double>{42.308, -0.918, 2886.8}));
  // The same record is used again, so a parse must replace the earlier values, not append to them.
  // Blanks and tabs around a number are allowed, and so is the carriage return left when a line
  // ending in \r\n is split at \n.
  ASSERT_EQ(parse_feed_record(three_fields(), " 1 ,\t2,3\r", record), RecordProblem::None);
  EXPECT_EQ(record.values, (std::vector<double>{1, 2, 3}));
}

TEST(FeedRecord, NamesWhatIsWrongWithALine) {
  struct Case {
    const char* line;
    RecordProblem problem;
  };
  // "1,2," has three fields, the last one empty, so it fails as a number and not by its count.
  // "1;2;3" is a single field, yet it too must be reported as no number. 1e999 is too large for a
  // double.
  const Case cases[] = {
      {"1,2", RecordProblem::FieldCount},      {"1,2,3,4", RecordProblem::FieldCount},
      {"1,2,", RecordProblem::NotANumber},     {"1,x,3", RecordProblem::NotANumber},
      {"1,2,3x", RecordProblem::NotANumber},   {"nan,2,3", RecordProblem::NotANumber},
      {"1,inf,3", RecordProblem::NotANumber},  {"1,,3", RecordProblem::NotANumber},
      {"1e999,2,3", RecordProblem::NotANumber}, {"1;2;3", RecordProblem::NotANumber},
  };
  for (const Case& c : cases) {
    FeedRecord record;
    EXPECT_EQ(parse_feed_record(three_fields(), c.line, record), c.problem) << c.line;
  }
}

TEST(FeedRecord, ADatagramHoldsOneRecordALineAndATooLongOneIsDroppedWhole) {
  std::vector<std::vector<double>> records;
  std::vector<RecordProblem> problems;
  const auto take = [&](RecordProblem problem, const FeedRecord& record) {
    problems.push_back(problem);
    if (problem == RecordProblem::None) records.push_back(record.values);
  };
  // The empty line makes no call at all, and the short "4,5" is reported without stopping the line
  // after it.
  for_each_feed_record(three_fields(), "1,2,3\n\n4,5\n7,8,9\n", take);
  EXPECT_EQ(records, (std::vector<std::vector<double>>{{1, 2, 3}, {7, 8, 9}}));
  EXPECT_EQ(problems, (std::vector<RecordProblem>{RecordProblem::None, RecordProblem::FieldCount, RecordProblem::None}));

  problems.clear();
  // One byte over the limit gives a single call with TooLong, although the text would also fail on
  // its field count.
  for_each_feed_record(three_fields(), std::string(kFeedMaxDatagram + 1, '1'), take);
  EXPECT_EQ(problems, std::vector<RecordProblem>{RecordProblem::TooLong});
}

TEST(FeedRecord, TheInputLineJoinsTheValuesAndEndsTheLine) {
  const FeedProtocolSide input{";", "\r\n", {{"left_spoiler", 325}, {"selected_altitude", 109}}};
  // Values follow the order of the fields; 8192 is written without decimals and 5100.5 keeps its
  // fraction.
  EXPECT_EQ(feed_input_line(input, {8192, 5100.5}), "8192;5100.5\r\n");
}

}  // namespace
