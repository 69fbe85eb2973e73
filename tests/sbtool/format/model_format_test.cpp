/*
 * Checks the formatting of a whole model text, first by fixed examples and then by rules held over
 * a table of files. The examples pin line ends, message places and what becomes of a record in
 * error. The rules format a file twice and pass the result on to the loader and the checker, so
 * these three have to agree on the columns. A file the formatter fails on is left out of the
 * rules.
 */
#include "sbtool/format/model_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/model_loader.h"
#include "sbtool/check/model_check.h"
#include "sbtool/report/model_json.h"
#include "test_support.h"

namespace sbtool {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A line feed, a lone carriage return and the pair each end a line and come out as the pair. The
// byte 1A ends the model: Point 2 before it is formatted and given a line end, while Point 3 and
// the bare line feed behind it come back byte for byte.
TEST(ModelFormatTest, EndsEveryLineWithCrLfAndKeepsTheRestOfTheFileAsItWas) {
  const std::string long_comment(300, 'x');
  const FormattedFile file = FormatModelText("Title\nPoint 1 1 2 3\rLine 1 1\r\n\r\n" +
                                             long_comment + "\nPoint 2\x1APoint 3\nrest");
  EXPECT_FALSE(file.Failed());
  EXPECT_EQ(file.text,
            "Title\r\nPoint       1         1         2         3\r\n"
            "Line         1        1\r\n\r\n" +
                long_comment + "\r\nPoint       2\r\n\x1APoint 3\nrest");
  EXPECT_EQ(FormatModelText("").text, "");
}

// Columns count from 1 in the line as given: the keyword takes 1 to 5 and the point number 7, so X
// starts at 9. In the second line the x stands at 8 and is no number, which makes the file count
// as failed.
TEST(ModelFormatTest, ReportsEachMessageAtItsLineAndColumn) {
  const FormattedFile file = FormatModelText("Point 1 1.234567891\r\nLine 1 x\r\n");
  ASSERT_EQ(file.messages.size(), 2u);
  EXPECT_EQ(file.messages[0].line, 1);
  EXPECT_EQ(file.messages[0].message.column, 9u);
  EXPECT_EQ(file.messages[1].line, 2);
  EXPECT_EQ(file.messages[1].message.column, 8u);
  EXPECT_TRUE(file.Failed());
}

// An editor formats what it can: the record with the error keeps its text, the others move.
TEST(ModelFormatTest, ARecordItCannotWriteKeepsItsTextAndTheRestAreFormatted) {
  const FormattedFile file = FormatModelText("Point 1 1 2 3\r\nPoint 2 80,5 0 0\r\nLine 1 2\r\n");
  EXPECT_TRUE(file.Failed());
  EXPECT_EQ(file.text,
            "Point       1         1         2         3\r\n"
            "Point 2 80,5 0 0\r\n"
            "Line         1        2\r\n");
}

// A file written by hand with every quirk fmt is meant to straighten out, and some it must
// leave alone, none of them an error.
std::string QuirksFile() {
  return "Quirks\n"
         "Point 1 1.0 2 3\n"
         "Point\t2\t-1.5\t.5\t3e1\r"
         "Point     3   1.5           2.0\r\n"
         "Point       4       1.0  \r\n"
         "Point 5 -12.34567 0.1234567 1.0000000 # rounded\r\n"
         "Point       6                 5.0\r\n"
         "Point       7         1         2         3      after the fields\r\n"
         "Points of the model\r\n"
         "point 9 1 2 3\r\n"
         "Line 1 2\r\n"
         "Line 7 8\r\n"
         "Line 2 6 3\r\n"
         "Line         4         5\r\n"
         " Point 11 1 1 1\r\n"
         "\tLine 11 1\r\n"
         "Point 8 1 1 1 " +
         std::string(260, '-') +
         "\r\n"
         "Line 1 1\x1A"
         "Point 10 0 0 0\r\n";
}

struct FileCase {
  std::string name;
  std::string bytes;
  bool bundled = false;  // written in exact columns already
};

std::vector<FileCase> FilesToFormat() {
  std::vector<FileCase> files{{"Quirks", QuirksFile()}};
  for (const fs::path& dir : {fs::path(MODELS_DIR), fs::path(FIXTURES_DIR) / "check",
                              fs::path(FIXTURES_DIR) / "loader"}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
      files.push_back(
          {entry.path().filename().string(), ReadBytes(entry.path()), dir == fs::path(MODELS_DIR)});
  }
  return files;
}

nlohmann::ordered_json Loaded(const std::string& bytes) {
  wire::WireModel model;
  wire::TextReader reader(bytes);
  EXPECT_FALSE(wire::ReadModelRecords(model, reader).Failed());
  return ModelToJson(model);
}

// The checker takes a path, so the bytes go through a file. The result is built before the folder
// is removed.
std::vector<Finding> Checked(const std::string& bytes) {
  const wire::test::TempDir dir;
  return CheckModelFile(dir.Write("Model.SB", bytes)).findings;
}

// The warnings about a field's place, a blank or tab in it or before a keyword, or a line end:
// fmt's own work.
bool FmtFixes(const Finding& finding) {
  // These are pieces of the checker's messages and must follow its wording: a finding that matches
  // none of them counts as not fmt's work.
  for (const char* sign :
       {"a blank follows the number", "a tab is not a blank", "is wider than its",
        "' is not read: ", "runs past column", "ends with LF alone"})
    if (finding.message.find(sign) != std::string::npos) return true;
  return false;
}

TEST(ModelFormatPropertyTest, QuirksFileIsFormattedWithoutError) {
  const FormattedFile file = FormatModelText(QuirksFile());
  EXPECT_FALSE(file.Failed());
  // Point 5 gives both roundings, -12.34567 to -12.346 and 0.1234567 to .123457; its 1.0000000
  // loses only zeros and gives no message. The moved records are the two numbered 11.
  EXPECT_EQ(file.messages.size(), 4u) << "two rounded coordinates, two records moved to column 1";
}

TEST(ModelFormatPropertyTest, IdempotentAndLeavesACleanModelAsItLoadsAndNothingToFix) {
  int formatted = 0;
  for (const FileCase& file : FilesToFormat()) {
    SCOPED_TRACE(file.name);
    const FormattedFile once = FormatModelText(file.bytes);
    if (once.Failed()) continue;  // nothing is written: nothing to hold
    ++formatted;
    if (file.bundled) {
      EXPECT_EQ(once.text, file.bytes);
    }
    // A rounding is told once: -12.346 fits its 7 columns, so the second pass has nothing to say.
    const FormattedFile twice = FormatModelText(once.text);
    EXPECT_EQ(twice.text, once.text);
    EXPECT_TRUE(twice.messages.empty());
    // Only a file without findings must load the same: one whose words stood in the wrong columns
    // may give other values once they are moved.
    if (Checked(file.bytes).empty()) {
      EXPECT_EQ(Loaded(once.text), Loaded(file.bytes));
    }
    for (const Finding& finding : Checked(once.text))
      EXPECT_FALSE(FmtFixes(finding))
          << finding.line << ':' << finding.column << ": " << finding.message;
  }
  EXPECT_GE(formatted, 12) << "most of the table is formatted, not refused";
}

}  // namespace
}  // namespace sbtool
