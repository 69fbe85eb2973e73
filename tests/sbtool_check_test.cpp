/*
 * Runs the built sbtool program's check subcommand as a child process and compares what it prints
 * and its exit code. The first two tests read fixtures kept in the source tree, and the others
 * that need a model write one into a temporary directory. Model files are named relative to the
 * working directory given to the child, so messages begin with the bare name. The exit codes
 * pinned here are 0 for no warnings, 1 for warnings and 2 when a file cannot be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

// Serves as the child's working directory, which keeps machine-specific paths out of the expected
// text.
const fs::path kFixtures = fs::path(FIXTURES_DIR) / "check";

TEST(SbtoolCheckTest, ExplainsEveryQuirkWithLineAndColumn) {
  const test::ProcessResult result =
      test::RunProcess({SBTOOL_EXE, "check", "every_warning.sb", "Clean.SB"}, kFixtures);
  const std::string w = "every_warning.sb:";
  EXPECT_EQ(
      result.out,
      w +
          "1:1: warning: the demo never loads 'every_warning.sb': model files are named "
          "with at most 8 letters and digits and '.SB' (for this name, 'everywar.SB')\n" +
          w +
          "2:1: warning: a Line before the first Point is dropped: there is no point to join\n" +
          w +
          "4:20: warning: X in columns 17-23 reads as 0: a blank follows the number "
          "(numbers must be right-aligned)\n" +
          w + "5:20: warning: X in columns 17-23 reads as 0: a tab is not a blank\n" + w +
          "6:22: warning: X in columns 17-23 reads as 0: a character that cannot be "
          "part of a number\n" +
          w +
          "7:30: warning: Y in columns 27-33 reads as 0: the number is out of range "
          "(magnitude at most 1.7E38, exponent -63..63)\n" +
          w +
          "8:15: warning: X is wider than its 7 columns 17-23: '-1' is lost and it "
          "reads as 2.34567\n" +
          w +
          "9:11: warning: point number 1 is already defined on line 3; lines join "
          "that first point\n" +
          w +
          "10:21: warning: point 8 is not defined above this line; the line joins "
          "point 1 (line 9), the last point read (point 8 is defined further down, on "
          "line 15)\n" +
          w +
          "11:1: warning: 'point' is not a keyword, the line is skipped: keywords are "
          "written 'Point'\n" +
          w +
          "12:1: warning: 'LINE' is not a keyword, the line is skipped: keywords are "
          "written 'Line'\n" +
          w +
          "13:1: warning: 'Points' is read as a Point record only because it begins "
          "with 'Point'\n" +
          w + "14:256: warning: line is 260 characters long; only the first 255 are read\n" + w +
          "15:24: warning: line ends with LF alone; it loads, but model files end "
          "lines with CR LF (reported for the first such line only)\n" +
          w + "17:24: warning: second point number runs past column 23: '2' is not read\n" + w +
          "18:1: warning: Ctrl-Z ends the file here; the text after it is not read\n" +
          "every_warning.sb: 11 points, 2 lines, 16 warnings\n"
          "Clean.SB: 2 points, 1 line, 0 warnings\n");
  // One file with warnings is enough for 1, although Clean.SB has none.
  EXPECT_EQ(result.exit_code, 1);
}

TEST(SbtoolCheckTest, ExitsZeroForACleanFileAndTwoForOneItCannotRead) {
  EXPECT_EQ(test::RunProcess({SBTOOL_EXE, "check", "Clean.SB"}, kFixtures).exit_code, 0);
  const test::ProcessResult missing =
      test::RunProcess({SBTOOL_EXE, "check", "Clean.SB", "None.SB"}, kFixtures);
  // The unreadable file decides the exit code, but the readable one before it is still reported.
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.out, "Clean.SB: 2 points, 1 line, 0 warnings\n") << "errors go to stderr";
  // A directory exists but is no readable model, so it counts like a missing file.
  EXPECT_EQ(test::RunProcess({SBTOOL_EXE, "check", "."}, kFixtures).exit_code, 2);
}

TEST(SbtoolCheckTest, NamesAFileFoundOnlyByIgnoringCaseAndOneAnotherFileShadows) {
  const test::TempDir dir;
  // An empty file is a valid model with no records, which leaves the file name as the one thing to
  // warn about.
  dir.Write("Cube.sb", "");
  const auto only = test::RunProcess({SBTOOL_EXE, "check", "Cube.sb"}, dir.path());
  EXPECT_EQ(only.out,
            "Cube.sb:1:1: warning: file name 'Cube.sb' is found only by ignoring case; the demo "
            "asks for 'Cube.SB', rename it so\nCube.sb: 0 points, 0 lines, 1 warning\n");
  // Needs a file system that tells case apart: elsewhere this would overwrite Cube.sb and nothing
  // would be shadowed.
  dir.Write("CUBE.SB", "");
  const auto shadowed = test::RunProcess({SBTOOL_EXE, "check", "Cube.sb"}, dir.path());
  EXPECT_EQ(shadowed.out,
            "Cube.sb:1:1: warning: the demo never loads 'Cube.sb': asking for 'Cube.SB' it "
            "finds 'CUBE.SB' instead\nCube.sb: 0 points, 0 lines, 1 warning\n");
}

TEST(SbtoolCheckTest, ALineToANumberDefinedNowhereNamesThePointItJoins) {
  const test::TempDir dir;
  // The 7 stands in column 23, yet the warning names column 21, where the field of the second
  // number (21-23) begins. The line is still counted, since it joins the last point read.
  dir.Write("Ref.SB", "Point       4\r\nPoint       5\r\nLine         4        7\r\n");
  EXPECT_EQ(test::RunProcess({SBTOOL_EXE, "check", "Ref.SB"}, dir.path()).out,
            "Ref.SB:3:21: warning: point 7 is not defined above this line; the line joins point "
            "5 (line 2), the last point read\nRef.SB: 2 points, 1 line, 1 warning\n");
}

TEST(SbtoolCheckTest, WarnsWhereTheDemoWouldEndWithRunTimeError214) {
  const test::TempDir dir;
  std::string bytes;
  // One record more than the limit of 16380. They all carry number 1, so the limit is shown to
  // count points read, not distinct numbers.
  for (int i = 0; i < 16381; ++i) bytes += "Point       1\r\n";
  dir.Write("Big.SB", bytes);
  const auto result = test::RunProcess({SBTOOL_EXE, "check", "Big.SB"}, dir.path());
  EXPECT_NE(result.out.find("Big.SB:16381:1: warning: point 16381: the demo ends with run-time "
                            "error 214 here (at most 16380 points)\n"),
            std::string::npos);
  EXPECT_EQ(result.exit_code, 1);
}

TEST(SbtoolCheckTest, WarnsWhereARecordIsLostToWhatStandsBeforeItsKeyword) {
  const test::TempDir dir;
  // The \xBF escape ends before 'P' because that is no hex digit; a letter from A to F there would
  // be taken into the escape.
  dir.Write("Hidden.SB",
            "\xEF\xBB\xBFPoint       1         0         0         0\r\n"
            " Point       2        10         0         0\r\n"
            "\tLine         1        2\r\n"
            "Point       3        10        10         0\r\n");
  test::Command check;
  check.argv = {SBTOOL_EXE, "check", "Hidden.SB"};
  check.dir = dir.path();
  const test::CommandResult result = test::Run(check);
  // Both streams are joined, so the test does not depend on which one carries the warnings.
  const std::string said = result.out + result.err;
  for (const std::string expected : {
           "Hidden.SB:1:1: warning: the record is not read: a UTF-8 byte order mark stands "
           "before its keyword, which must begin in column 1\n",
           "Hidden.SB:2:1: warning: the record is not read: a blank stands before its keyword, "
           "which must begin in column 1\n",
           "Hidden.SB:3:1: warning: the record is not read: a tab stands before its keyword, "
           "which must begin in column 1\n",
       })
    EXPECT_NE(said.find(expected), std::string::npos) << expected << "\nin:\n" << said;
  // Of the four records only the last begins in column 1, so one point is left and the line is
  // gone.
  EXPECT_NE(said.find("Hidden.SB: 1 point, 0 lines"), std::string::npos) << said;
}

TEST(SbtoolCheckTest, HelpWorks) {
  const auto help = test::RunProcess({SBTOOL_EXE, "check", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("FILE:LINE:COLUMN"), std::string::npos);
}

}  // namespace
}  // namespace wire
