#include "sbtool/format/record_format.h"

#include <gtest/gtest.h>

#include <string>

namespace sbtool {
namespace {

using Severity = FormatMessage::Severity;

// Columns, for reading the expectations: the number ends in 13 (Line: 14 and 23), the
// coordinates in 23, 33 and 43.
//                           1         2         3         4
//                  1234567890123456789012345678901234567890123
struct RecordCase {
  const char* given;
  const char* written;
};

const RecordCase kRecords[] = {
    // Free text, blanks or tabs between the words.
    RecordCase{"Point 1 1.0 2 3", "Point       1       1.0         2         3"},
    RecordCase{"Point\t12\t-.5\t1E2\t+3", "Point      12       -.5       1E2        +3"},
    RecordCase{"Line 1 2", "Line         1        2"},
    RecordCase{"Line   -99   999   ", "Line       -99      999"},
    // Numbers keep the author's spelling when it fits; one that is only too long is
    // shortened without changing its value.
    RecordCase{"Point $1F 1.50 0 0", "Point     $1F      1.50         0         0"},
    RecordCase{"Point 0007 1.000000 0 0", "Point       7         1         0         0"},
    RecordCase{"Point 1 0 0.000000001 0", "Point       1         0      1E-9         0"},
    // A line that ends early stays short.
    RecordCase{"Point 5", "Point       5"},
    RecordCase{"Point", "Point"},
    // Words that each stand inside one field stay in it: an empty field stays empty
    // (X reads as 0, not as the 5.0 that stands under Y), a left-aligned number moves right.
    RecordCase{"Point       3                 5.0", "Point       3                 5.0"},
    RecordCase{"Point     4         7", "Point       4         7"},
    RecordCase{"Line        1         2", "Line         1        2"},
    // Text after the fields is kept: after one blank when it came as a word, in its own
    // column when it already stood beyond the fields.
    RecordCase{"Point 1 1 2 3 # corner", "Point       1         1         2         3 # corner"},
    RecordCase{"Line 1 2 3", "Line         1        2 3"},
    RecordCase{"Point       1       1.0       2.0       3.0      here",
               "Point       1       1.0       2.0       3.0      here"},
    RecordCase{"Line         1        2  joins", "Line         1        2  joins"},
    // ... unless the field moved right up to it: then one blank keeps them apart.
    RecordCase{"Line         1       2 3", "Line         1        2 3"},
    // A keyword followed directly by a number still starts the fields.
    RecordCase{"Line-1 2", "Line        -1        2"},
};

TEST(RecordFormatTest, WritesTheFieldsWhereTheLoaderReadsThem) {
  for (const RecordCase& c : kRecords) {
    SCOPED_TRACE(c.given);
    const std::optional<FormattedRecord> record = FormatRecord(c.given);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->text, c.written);
    EXPECT_TRUE(record->messages.empty()) << record->messages.front().message;
  }
}

TEST(RecordFormatTest, LeavesLinesThatAreNoRecordToTheAuthor) {
  for (const char* line : {"", "A title", "Points of the model", "Lines: 12", "point 1 2 3 4",
                           "LINE 1 2", "  Points of the model",
                           "\xEF\xBB\xBF"
                           "A title"})
    EXPECT_FALSE(FormatRecord(line)) << line;
}

TEST(RecordFormatTest, ARecordHiddenBehindBlanksOrAByteOrderMarkStartsInColumnOne) {
  for (const char* line : {"  Point 1 2 3 4", "\tPoint 1 2 3 4", "\xEF\xBB\xBFPoint 1 2 3 4"}) {
    SCOPED_TRACE(line);
    const std::optional<FormattedRecord> record = FormatRecord(line);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->text, "Point       1         2         3         4");
    ASSERT_EQ(record->messages.size(), 1u);
    EXPECT_EQ(record->messages[0].severity, Severity::kNote);
    EXPECT_EQ(record->messages[0].message,
              "the keyword now begins in column 1: the demo skipped this record, with text "
              "before its keyword");
  }
  const std::optional<FormattedRecord> bad = FormatRecord("  Line 1 x");
  ASSERT_TRUE(bad);
  ASSERT_EQ(bad->messages.size(), 2u);
  EXPECT_EQ(bad->messages[1].column, 10u) << "columns count from the start of the line as written";
}

struct MessageCase {
  const char* given;
  Severity severity;
  std::size_t column;
  const char* message;
  const char* written = nullptr;  // for a note
};

const MessageCase kMessages[] = {
    MessageCase{"Point 1 -12.34567 0 0", Severity::kNote, 9,
                "X -12.34567 does not fit its 7 columns; written as -12.346",
                "Point       1   -12.346         0         0"},
    MessageCase{"Point 1 0 0 0.1234567", Severity::kNote, 13,
                "Z 0.1234567 does not fit its 7 columns; written as .123457",
                "Point       1         0         0   .123457"},
    MessageCase{"Point 1 1234.5678 0 0", Severity::kNote, 9,
                "X 1234.5678 does not fit its 7 columns; written as 1234.57",
                "Point       1   1234.57         0         0"},
    MessageCase{"Point 1 12345678 0 0", Severity::kError, 9,
                "X 12345678 does not fit its 7 columns, and the nearest number that does, "
                "1.235E7, would move the point on the screen"},
    MessageCase{"Point 1000 0 0 0", Severity::kError, 7,
                "point number 1000 does not fit its 3 columns (-99..999)"},
    MessageCase{"Line 1 -100", Severity::kError, 8,
                "second point number -100 does not fit its 3 columns (-99..999)"},
    MessageCase{"Point 1 1,5 0 0", Severity::kError, 9,
                "X '1,5' is not a number the demo reads: a character that cannot be part of "
                "a number; did you mean '1.5'?"},
    MessageCase{"Point 1 0 1E39 0", Severity::kError, 11,
                "Y '1E39' is not a number the demo reads: the number is out of range "
                "(magnitude at most 1.7E38, exponent -63..63)"},
    MessageCase{"Line drawing", Severity::kError, 6,
                "first point number 'drawing' is not a number the demo reads: a character "
                "that cannot be part of a number"},
};

TEST(RecordFormatTest, RoundsOnlyWhatTheScreenCannotShow) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(c.given);
    const std::optional<FormattedRecord> record = FormatRecord(c.given);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->messages.size(), 1u);
    EXPECT_EQ(record->messages[0].severity, c.severity);
    EXPECT_EQ(record->messages[0].column, c.column);
    EXPECT_EQ(record->messages[0].message, c.message);
    EXPECT_EQ(record->Failed(), c.severity == Severity::kError);
    if (c.severity == Severity::kNote) {
      EXPECT_EQ(record->text, c.written);
    }
  }
}

}  // namespace
}  // namespace sbtool
