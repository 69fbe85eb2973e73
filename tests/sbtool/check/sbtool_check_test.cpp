/*
 * Runs the `check` command of sbtool on small model files and compares its diagnostics, summaries
 * and exit codes with the exact text expected. The helper Check puts the subcommand in front of
 * the arguments and names the directory in which the model files are found; the tests of standard
 * input, of a terminal and of the help text build their own command instead. The first test reads
 * stored fixtures, and the others that need model files write them into a temporary directory of
 * their own, so no test depends on another. Diagnostics as text are looked for on standard error,
 * JSON and SARIF on standard output. Much of the expected wording is compared byte for byte, so a
 * changed message, column or count in the tool has to be changed here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

// The files here are matched by line number and column in the first test: adding or removing a
// line in one of them shifts the expected headings.
const fs::path kFixtures = fs::path(FIXTURES_DIR) / "check";

// Takes `args` by value because it inserts the subcommand at the front before handing the list on;
// callers pass just options and file names. The names stay relative to `dir`, which is why the
// expected messages begin with a bare file name and hold no temporary path.
test::CommandResult Check(std::vector<std::string> args, const fs::path& dir) {
  args.insert(args.begin(), "check");
  return test::Sbtool(std::move(args), dir);
}

// Counts lines from 1 by reading and discarding the ones before. The file is opened as binary and
// split at LF alone, so a CR before the LF stays at the end of the result. A file that does not
// open gives an empty string, as getline then leaves `line` untouched.
std::string LineOf(const fs::path& file, int number) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  for (int i = 0; i < number; ++i) std::getline(in, line, '\n');
  return line;
}

// Each diagnostic: its heading, the record's text (control bytes escaped) and the caret line.
TEST(SbtoolCheckTest, ExplainsEveryQuirkWithTheRecordAndACaretUnderIt) {
  // The misnamed file comes first and the clean one second: the clean one shows that a file
  // without findings still gets its summary line, and that the closing hint about `explain` names
  // the first code reported, SB003.
  const test::CommandResult result = Check({"every_warning.sb", "Clean.SB"}, kFixtures);
  const std::string w = "every_warning.sb:";
  const std::string long_line = LineOf(kFixtures / "every_warning.sb", 14).substr(0, 255);
  EXPECT_EQ(
      result.err,
      w +
          " warning: the demo never loads 'every_warning.sb': model files are named with at "
          "most 8 letters and digits and '.SB' (for this name, 'everywar.SB') [SB003]\n" +
          w +
          "2:1: warning: a Line before the first Point is dropped: there is no point to join "
          "[SB042]\n"
          "Line         1        2\n"
          "^~~~\n" +
          w +
          "4:17: warning: X '1.5' is not right-aligned in its columns 17-23 (a number must end "
          "in column 23): the record loads as point 2 at (0, 2, 0) [SB034]\n"
          "Point       2   1.5           2.0\n"
          "                ^~~~~~~\n"
          "Point       2       1.5       2.0\n"
          "every_warning.sb: note: `sbtool check --fix` puts them in their columns (`sbtool fmt` "
          "writes nothing for this file while line 6 holds a field it cannot write)\n" +
          w +
          "5:21: warning: X '1.0' follows a tab in its columns 17-23, and the loader skips blanks "
          "only: the record loads as point 3 at (0, 0, 0) [SB034]\n" +
          "Point       3      \\x091.0\n"
          "                ~~~~~~~^~~\n"
          "Point       3       1.0\n" +
          w +
          "6:21: warning: X '1,5' has a comma for its decimal point: the record loads as point 4 "
          "at (0, 0, 0); did you mean '1.5'? [SB035]\n"
          "Point       4       1,5\n"
          "                ~~~~^~~\n"
          "Point       4       1.5\n" +
          w +
          "7:30: warning: Y '1E39' is not a number the demo reads: the number is out of range "
          "(magnitude at most 1.7E38, exponent -63..63); the record loads as point 5 at (1, 0, 0) "
          "[SB030]\n"
          "Point       5         1      1E39\n"
          "                          ~~~^~~~\n" +
          w +
          "8:15: warning: X '-12.34567' is wider than its columns 17-23 (its first 2 columns are "
          "lost): the record loads as point 6 at (2.34567, 0, 0) [SB034]\n"
          "Point       6 -12.34567\n"
          "              ^~~~~~~~~\n"
          "Point       6   -12.346\n" +
          w + "8:15: note: X -12.34567 does not fit its 7 columns; written as -12.346\n" + w +
          "9:11: warning: point number 1 is already defined on line 3 [SB040]\n" +
          "Point       1         9\n"
          "          ^~~\n" +
          w + "3:11: note: lines join this first point of the number\n" + w +
          "10:21: warning: point 8 is not defined above this line [SB041]\n"
          "Line         1        8\n"
          "                    ^~~\n" +
          w + "9:11: note: the line joins point 1 here instead, the last point read\n" + w +
          "15:11: note: point 8 is defined further down, here\n" + w +
          "11:1: warning: 'point' is not a keyword, the line is skipped: did you mean 'Point'? "
          "(keywords are matched with their case) [SB021]\n"
          "point      9       1.0\n"
          "^~~~~\n"
          "Point       9       1.0\n"
          "= a guess, which `sbtool check --fix` leaves to you\n" +
          w +
          "12:1: warning: 'LINE' is not a keyword, the line is skipped: did you mean 'Line'? "
          "(keywords are matched with their case) [SB021]\n"
          "LINE        1         1\n"
          "^~~~\n"
          "Line         1        1\n"
          "= a guess, which `sbtool check --fix` leaves to you\n" +
          w +
          "13:1: warning: 'Points' is read as a Point record only because it begins with "
          "'Point': it loads as point 0 at (0, 0, 0) [SB020]\n"
          "Points of the model\n"
          "^~~~~~\n" +
          w +
          "14:256: warning: line is 260 characters long; only the first 255 are read [SB010]\n" +
          long_line + "\n" + std::string(255, ' ') + "^\n" + w +
          "15:24: warning: line ends with LF alone; it loads, but model files end lines with CR "
          "LF (reported for the first such line only) [SB011]\n"
          "Point       8         1\n"
          "                       ^\n" +
          w +
          "17:23: warning: second point number '12' runs one column past its columns 21-23: the "
          "record loads as a line from point 9 to point 1 [SB034]\n" +
          "Line         9        12\n"
          "                    ~~^~\n"
          "Line         9       12\n" +
          w + "18:1: warning: Ctrl-Z ends the file here; the text after it is not read [SB012]\n" +
          "\n^\n"
          "every_warning.sb: 11 points, 2 lines; 0 errors, 16 warnings, 5 notes\n"
          "Clean.SB: 2 points, 1 line; 0 errors, 0 warnings, 0 notes\n"
          "`sbtool explain SB003` tells more about a code, with examples\n");
  EXPECT_EQ(result.out, "") << "standard output carries only what is asked for";
  // Sixteen warnings without an error give 1; the clean second file does not bring it back to 0.
  EXPECT_EQ(result.exit_code, 1);
}

// The exit code follows the worst finding over all files given, and notes do not count towards it.
TEST(SbtoolCheckTest, ExitsZeroWhenCleanOneForWarningsAndTwoForErrors) {
  const test::TempDir dir;
  dir.Write("Clean.SB", "Point       1       100         0         0\r\n");
  // The point reaches 160 pixels at scale 1, beyond the box's half height of 150, which draws a
  // note and leaves the exit code at 0.
  dir.Write("Wide.SB", "Point       1       160         0         0\r\n");  // a note only
  // X stands in columns 18-20 and not at the end of its field, column 23, which is a warning.
  dir.Write("Warn.SB", "Point       1    1.5            0         0\r\n");
  // A coordinate of 3E9 goes beyond the 32-bit range of screen positions, which is an error.
  dir.Write("Far.SB", "Point       1       3E9         0         0\r\n");
  struct Case {
    std::vector<std::string> files;
    int exit_code;
  };
  // Two cases mix a clean file with a failing one, once after it and once before it, so neither
  // the first nor the last file alone can decide the code. The last case passes a directory, which
  // is an error like a missing file.
  for (const Case& c :
       {Case{{"Clean.SB"}, 0}, Case{{"Wide.SB"}, 0}, Case{{"Warn.SB"}, 1},
        Case{{"Far.SB", "Clean.SB"}, 2}, Case{{"Clean.SB", "None.SB"}, 2}, Case{{"."}, 2}}) {
    const test::CommandResult result = Check(c.files, dir.path());
    EXPECT_EQ(result.exit_code, c.exit_code) << testing::PrintToString(c.files) << result.err;
  }
  // Both names fail with the same code. The second is still looked at after the first has failed,
  // each gets its own summary, and the hint about `explain` comes once, at the end.
  const test::CommandResult missing = Check({"None.SB", "."}, dir.path());
  EXPECT_EQ(missing.err,
            "None.SB: error: no such file [SB090]\n"
            "None.SB: 0 points, 0 lines; 1 error, 0 warnings, 0 notes\n"
            ".: error: not a regular file (the demo treats it as missing) [SB090]\n"
            ".: 0 points, 0 lines; 1 error, 0 warnings, 0 notes\n"
            "`sbtool explain SB090` tells more about a code, with examples\n");
}

// Needs a directory whose file names differ by case, since Cube.sb and CUBE.SB must exist side by
// side. Both files are empty, so the warning about the name is the only finding.
TEST(SbtoolCheckTest, NamesAFileFoundOnlyByIgnoringCaseAndOneAnotherFileShadows) {
  const test::TempDir dir;
  dir.Write("Cube.sb", "");
  EXPECT_EQ(Check({"Cube.sb"}, dir.path()).err,
            "Cube.sb: warning: file name 'Cube.sb' is found only by ignoring case; the demo "
            "asks for 'Cube.SB', rename it so [SB001]\n"
            "Cube.sb: 0 points, 0 lines; 0 errors, 1 warning, 0 notes\n"
            "`sbtool explain SB001` tells more about a code, with examples\n");
  // Written only after the first check: with this file present, the same argument changes from
  // SB001 (found by ignoring case) to SB002 (another file is found in its place).
  dir.Write("CUBE.SB", "");
  EXPECT_EQ(Check({"Cube.sb"}, dir.path()).err,
            "Cube.sb: warning: the demo never loads 'Cube.sb': asking for 'Cube.SB' it "
            "finds 'CUBE.SB' instead [SB002]\n"
            "Cube.sb: 0 points, 0 lines; 0 errors, 1 warning, 0 notes\n"
            "`sbtool explain SB002` tells more about a code, with examples\n");
}

// Point 7 appears nowhere in the file, so there is one note, for the point joined instead. When
// the number is defined further down, as in the fixture of the first test, a second note points
// there.
TEST(SbtoolCheckTest, ALineToANumberDefinedNowhereNotesThePointItJoins) {
  const test::TempDir dir;
  dir.Write("Ref.SB", "Point       4\r\nPoint       5\r\nLine         4        7\r\n");
  EXPECT_EQ(Check({"Ref.SB"}, dir.path()).err,
            "Ref.SB:3:21: warning: point 7 is not defined above this line [SB041]\n"
            "Line         4        7\n"
            "                    ^~~\n"
            "Ref.SB:2:11: note: the line joins point 5 here instead, the last point read\n"
            "Ref.SB: 2 points, 1 line; 0 errors, 1 warning, 1 note\n"
            "`sbtool explain SB041` tells more about a code, with examples\n");
}

TEST(SbtoolCheckTest, The16381stRecordIsAnErrorAsTheDemoEndsWithRunTimeError214There) {
  const test::TempDir dir;
  std::string bytes;
  // Each record repeats point number 1, so each one after the first draws a warning with one note:
  // 16381 records make 16380 warnings and 16380 notes.
  for (int i = 0; i < 16381; ++i) bytes += "Point       1\r\n";
  dir.Write("Big.SB", bytes);
  // The loader stops at the 16381st point: what follows is not looked at.
  bytes += "point       2\r\n";
  dir.Write("Big.SB", bytes);
  const test::CommandResult result = Check({"--max-diagnostics=0", "Big.SB"}, dir.path());
  // Searched for and not compared whole, since thousands of duplicate warnings surround this one
  // error.
  EXPECT_NE(result.err.find("Big.SB:16381:1: error: point 16381: the demo ends with run-time "
                            "error 214 here (at most 16380 points); it reads no further, and "
                            "neither does check [SB050]\n"),
            std::string::npos);
  EXPECT_EQ(result.err.find(":16382:"), std::string::npos);
  EXPECT_NE(
      result.err.find("Big.SB: 16381 points, 0 lines; 1 error, 16380 warnings, 16380 notes\n"),
      std::string::npos);
  EXPECT_EQ(result.exit_code, 2);
}

// As a compiler does, check stops showing warnings after a limit, says how many it did not
// show, and still counts them all; an error is always shown.
TEST(SbtoolCheckTest, RepeatedWarningsAreCappedAndCounted) {
  const test::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 16381; ++i) bytes += "Point       1\r\n";
  dir.Write("Big.SB", bytes);
  // The same totals are expected for every limit below, as the limit changes what is shown and not
  // what is counted.
  const std::string summary =
      "Big.SB: 16381 points, 0 lines; 1 error, 16380 warnings, 16380 notes\n";
  struct Case {
    std::vector<std::string> options;
    std::size_t shown;  // warnings shown
    std::string more;   // the line before the summary
  };
  // Shown and hidden warnings add up to 16380 in both cases: 100 + 16280 with no option given, 1 +
  // 16379 with a limit of 1. Each hidden warning takes its one note with it, so the two hidden
  // counts are equal.
  for (const Case& c : {
           Case{{},
                100,
                "Big.SB: too many warnings; 16280 more warnings and 16280 notes not shown "
                "(--max-diagnostics changes the limit)\n"},
           Case{{"--max-diagnostics", "1"},
                1,
                "Big.SB: too many warnings; 16379 more warnings and 16379 notes not shown "
                "(--max-diagnostics changes the limit)\n"},
       }) {
    // Copied because the cases are const and the file name has to be appended after the options.
    std::vector<std::string> args = c.options;
    args.push_back("Big.SB");
    const test::CommandResult result = Check(args, dir.path());
    std::size_t warnings = 0;
    // Each search starts one character past the last hit, otherwise it would find the same one
    // forever. The pattern has a colon on both sides, so neither the summary's '16380 warnings'
    // nor the 'too many warnings;' line is counted.
    for (std::size_t at = 0; (at = result.err.find(": warning: ", at)) != std::string::npos; ++at)
      ++warnings;
    EXPECT_EQ(warnings, c.shown);
    // The error is on the last record, long after the limit was reached, and must be shown all the
    // same.
    EXPECT_NE(result.err.find(":16381:1: error: "), std::string::npos);
    // Joined into one string so that the line about hidden warnings must stand directly before the
    // summary.
    EXPECT_NE(result.err.find(c.more + summary), std::string::npos)
        << result.err.substr(result.err.size() - 400);
    EXPECT_EQ(result.exit_code, 2);
  }
  const std::string more =
      "too many warnings; 16280 more warnings and 16280 notes not shown "
      "(--max-diagnostics changes the limit)";
  const test::CommandResult sarif = Check({"--format=sarif", "Big.SB"}, dir.path());
  // Held by value: the parsed document is a temporary that ends with this statement, so a
  // reference into it would dangle.
  const nlohmann::json run = nlohmann::json::parse(sarif.out)["runs"][0];
  // The 100 warnings shown plus the one error. The count of hidden ones is no result of its own
  // here; it goes into the run's notifications, checked next.
  EXPECT_EQ(run["results"].size(), 101U);
  EXPECT_EQ(run["invocations"][0]["toolExecutionNotifications"][0]["message"]["text"],
            "Big.SB: " + more);
  // JSON: the same diagnostics, and a last one of the file as a whole that counts the rest.
  const nlohmann::json json =
      nlohmann::json::parse(Check({"--format=json", "Big.SB"}, dir.path()).out);
  // One more than SARIF has results: 100 warnings, the error, and the closing note that counts the
  // rest. An ASSERT, as back() must not be called on an empty array.
  ASSERT_EQ(json.size(), 102U);
  EXPECT_EQ(json.back(), nlohmann::json::parse(R"j({"file": "Big.SB", "line": null,
      "column": null, "end_column": null, "severity": "note", "code": null, "message": ")j" +
                                               more + R"j(", "notes": [], "fixes": []})j"));
}

// The line-end fix has an edit for every line: past 65536 lines it is not offered (a note
// says why), so that a file of any size is checked in memory that does not grow with it.
TEST(SbtoolCheckTest, TheLineEndFixIsOfferedUpToItsBound) {
  const test::TempDir dir;
  // The last count that still gets the fix and the first that does not.
  for (const std::size_t lines : {std::size_t{65536}, std::size_t{65537}}) {
    SCOPED_TRACE(lines);
    // Nothing but LF bytes: the lines are empty, so no record adds a finding, and the line-end
    // warning is reported once for the whole file however many lines there are.
    dir.Write("Lf.SB", std::string(lines, '\n'));
    const nlohmann::json json =
        nlohmann::json::parse(Check({"--format=json", "Lf.SB"}, dir.path()).out);
    ASSERT_EQ(json.size(), 1U);
    EXPECT_EQ(json[0]["code"], "SB011");
    if (lines == 65536) {
      ASSERT_EQ(json[0]["fixes"].size(), 1U);
      // One edit for each line, although the warning itself names only the first.
      EXPECT_EQ(json[0]["fixes"][0]["edits"].size(), lines);
      EXPECT_TRUE(json[0]["notes"].empty());
    } else {
      EXPECT_TRUE(json[0]["fixes"].empty());
      // The warning remains past the bound; the note, tied to no line, takes the place of the fix
      // and gives the actual count.
      EXPECT_EQ(json[0]["notes"], nlohmann::json::parse(R"j([{"line": null, "column": null,
          "message": "65537 lines end so, more than the fix-it lists (at most 65536 lines)"}])j"));
    }
  }
}

// The file name decides the box and scale: the big middle box (half 200 x 150) at scale 1
// for any name, the AirPlane's corner box (half 75 x 60) at scale 0.5 for its own.
TEST(SbtoolCheckTest, APointBeyondReachIsAnErrorAndAModelThatLeavesItsBoxGetsANote) {
  struct Case {
    const char* file;
    const char* point;
    std::string expected;  // the first diagnostic, or "" for none
  };
  // Each expected finding points at the start of the X field, column 17, even where Y alone is too
  // large, as in Tall.SB.
  const std::string at = ":1:17: ";
  // Reach is the point's distance from the origin times the scale, compared with the smaller half
  // of the box. Hence 140 fits below 150 and 151 does not, and the same (90, 90, 0) passes under
  // Other.SB but not under AirPlane.SB. For Edge.SB, 2147483556 is still below 2147483647, and
  // adding the centre's 320 gives 2147483876, which is past it. For Huge.SB each coordinate is
  // within the 1.7E38 that can be read, but their distance, 2.4E38, is not.
  for (const Case& c : {
           Case{"Fits.SB", "       140         0         0", ""},
           Case{"Tall.SB", "         0       151         0",
                "note: the model reaches 151 pixels from the centre of its box at scale 1; "
                "the box reaches 200 x 150 pixels from its centre, so the model sticks out of "
                "it as it tumbles [SB060]"},
           // (90, 90, 0) lies 127.3 from the origin: inside the big box, but at scale 0.5 in
           // the AirPlane's box it reaches 63.6, beyond the half height of 60.
           Case{"AirPlane.SB", "        90        90         0",
                "note: the model reaches 63.6396 pixels from the centre of its box at scale "
                "0.5; the box reaches 75 x 60 pixels from its centre, so the model sticks out "
                "of it as it tumbles [SB060]"},
           Case{"Other.SB", "        90        90         0", ""},
           Case{"Far.SB", "       3E9         0         0",
                "error: point 1 lies 3e+09 from the origin: turning at scale 1 about the box "
                "centre (320, 175), it reaches screen positions beyond the 32-bit range; the "
                "demo ends with run-time error 207 when it is drawn there [SB051]"},
           // 2147483556 from the origin reaches past 2^31 - 1 only with the centre added.
           Case{"Edge.SB", "    2147E6    4557E4         0",
                "error: point 1 lies 2.14748e+09 from the origin: turning at scale 1 about the "
                "box centre (320, 175), it reaches screen positions beyond the 32-bit range; "
                "the demo ends with run-time error 207 when it is drawn there [SB051]"},
           Case{"Huge.SB", "    1.7E38    1.7E38         0",
                "error: point 1 lies 2.40416e+38 from the origin: turning at scale 1 about the "
                "box centre (320, 175), its position overflows the range of reals; the demo "
                "ends with run-time error 205 when it is drawn [SB052]"},
       }) {
    const test::TempDir dir;
    // The prefix fills columns 1-13 and each of the three coordinates is ten characters wide, so
    // they end in columns 23, 33 and 43. A `point` string of another width would draw alignment
    // warnings instead of the finding meant here.
    dir.Write(c.file, std::string("Point       1") + c.point + "\r\n");
    const std::string err = Check({c.file}, dir.path()).err;
    // Only the heading of the first diagnostic is compared; the echoed record, the marker and the
    // summary after it are left to other tests.
    const std::string first = err.substr(0, err.find('\n'));
    if (c.expected.empty()) {
      // The output is not empty even for a clean model, because of its summary line, so the test
      // looks for the start of a code instead.
      EXPECT_EQ(err.find("[SB0"), std::string::npos) << c.file << ": " << err;
    } else {
      EXPECT_EQ(first, c.file + at + c.expected) << c.file;
    }
  }
}

TEST(SbtoolCheckTest, WarnsWhereARecordIsLostToWhatStandsBeforeItsKeyword) {
  const test::TempDir dir;
  // Three records each have something different before the keyword: a byte order mark, a blank and
  // a tab. The fourth begins in column 1 and is the one that loads.
  dir.Write("Hidden.SB",
            "\xEF\xBB\xBFPoint       1         0         0         0\r\n"
            " Point       2        10         0         0\r\n"
            "\tLine         1        2\r\n"
            "Point       3        10        10         0\r\n");
  const test::CommandResult result = Check({"Hidden.SB"}, dir.path());
  // Each text is searched for on its own, so their order is not tested. The three bytes of the
  // byte order mark are echoed as twelve characters, and the marker below them is as wide.
  for (const std::string expected : {
           "Hidden.SB:1:1: warning: the record is not read: a UTF-8 byte order mark stands "
           "before its keyword, which must begin in column 1 [SB022]\n"
           "\\xEF\\xBB\\xBFPoint       1         0         0         0\n"
           "^~~~~~~~~~~~\n",
           "Hidden.SB:2:1: warning: the record is not read: a blank stands before its keyword, "
           "which must begin in column 1 [SB022]\n",
           "Hidden.SB:3:1: warning: the record is not read: a tab stands before its keyword, "
           "which must begin in column 1 [SB022]\n",
       })
    EXPECT_NE(result.err.find(expected), std::string::npos) << expected << "\nin:\n" << result.err;
  // One point and no line: the records that were warned about are not counted as loaded.
  EXPECT_NE(result.err.find("Hidden.SB: 1 point, 0 lines"), std::string::npos) << result.err;
}

TEST(SbtoolCheckTest, StandardInputIsCheckedAsAModelOfNoName) {
  const test::TempDir dir;
  const fs::path file = dir.Write("In.SB", "Point       1    1.5            0         0\r\n");
  // Built by hand because Check has no way to set standard input. The argument '-' stands for it,
  // and the bytes come from In.SB.
  test::Command check;
  check.argv = {SBTOOL_EXE, "check", "-"};
  check.stdin_path = file;
  const test::CommandResult result = test::Run(check);
  // rfind with position 0 matches only at the very start. That also shows that no warning about a
  // file name comes first, and that the name In.SB is not what the output reports.
  EXPECT_EQ(result.err.rfind(
                "<stdin>:1:18: warning: X '1.5' is not right-aligned in its columns 17-23", 0),
            0u)
      << result.err;
  EXPECT_EQ(result.exit_code, 1);
}

TEST(SbtoolCheckTest, ColourOnlyWhenAskedForOrOnATerminal) {
  const test::TempDir dir;
  dir.Write("Warn.SB", "Point       1    1.5            0         0\r\n");
  // The escape sequence selects bold magenta, and the word follows it directly, so a match needs
  // the colour on the severity itself and not just somewhere in the output.
  const std::string painted = "\x1b[1;35mwarning: ";
  struct Case {
    std::vector<std::string> args;
    bool colored;
  };
  // The output is captured here and is no terminal, so both `auto` and no option at all give plain
  // text; only `always` paints.
  for (const Case& c :
       {Case{{"Warn.SB"}, false}, Case{{"--color=never", "Warn.SB"}, false},
        Case{{"--color=always", "Warn.SB"}, true}, Case{{"--color=auto", "Warn.SB"}, false}}) {
    const std::string err = Check(c.args, dir.path()).err;
    EXPECT_EQ(err.find(painted) != std::string::npos, c.colored)
        << testing::PrintToString(c.args) << err;
  }
  // On a terminal (script gives the command one), colour is the default unless NO_COLOR is
  // set; --color=always still wins over NO_COLOR.
  struct OnTerminal {
    // Three states matter: nullopt leaves the variable unset, an empty string counts as not set
    // and keeps the colour, and a value such as '1' turns it off.
    std::optional<std::string> no_color;
    std::string option;
    bool colored;
  };
  for (const OnTerminal& c : {OnTerminal{std::nullopt, "", true}, OnTerminal{"1", "", false},
                              OnTerminal{"", "", true}, OnTerminal{"1", "--color=always", true}}) {
    test::Command script;
    // With -c, script runs the command on a pseudo-terminal and copies what it prints to its own
    // standard output; -q leaves out its start and end messages, and /dev/null takes the log file
    // it would otherwise write.
    script.argv = {"/usr/bin/script", "-qec",
                   std::string(SBTOOL_EXE) + " check " + c.option + " Warn.SB", "/dev/null"};
    script.dir = dir.path();
    script.env = {{"NO_COLOR", c.no_color}, {"TERM", std::string("xterm")}};
    const test::CommandResult run = test::Run(script);
    // Looks in `out`, unlike the loop above: a terminal merges the command's two streams, and
    // script passes them on through standard output.
    EXPECT_EQ(run.out.find(painted) != std::string::npos, c.colored)
        << "NO_COLOR=" << c.no_color.value_or("(unset)") << " " << c.option << ": " << run.out;
  }
}

// Both files share one array. A finding about a file as a whole has null for its line and columns,
// and its error still sets the exit code to 2.
TEST(SbtoolCheckTest, JsonHasOneObjectPerDiagnosticOnStandardOutputAlone) {
  const test::TempDir dir;
  dir.Write("Ref.SB", "Point       4\r\nPoint       5\r\nLine         4        7\r\n");
  const test::CommandResult result = Check({"--format=json", "Ref.SB", "None.SB"}, dir.path());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 2);
  // Both sides are parsed before they are compared, so spacing and the order of keys are free,
  // while the order of the diagnostics is not. The end column, 23, is the last one of the field;
  // SARIF gives the one after it.
  EXPECT_EQ(nlohmann::json::parse(result.out), nlohmann::json::parse(R"([
    {"file": "Ref.SB", "line": 3, "column": 21, "end_column": 23, "severity": "warning",
     "code": "SB041", "message": "point 7 is not defined above this line",
     "notes": [{"line": 2, "column": 11,
                "message": "the line joins point 5 here instead, the last point read"}],
     "fixes": []},
    {"file": "None.SB", "line": null, "column": null, "end_column": null, "severity": "error",
     "code": "SB090", "message": "no such file", "notes": [], "fixes": []}])"));
}

TEST(SbtoolCheckTest, SarifNamesTheRuleLevelAndRegionOfEachResult) {
  const test::TempDir dir;
  dir.Write("Warn.SB", "Point       1    1.5            0         0\r\n");
  dir.Write("Ref.SB", "Point       4\r\nPoint       5\r\nLine         4        7\r\n");
  const test::CommandResult result = Check({"--format=sarif", "Warn.SB", "Ref.SB"}, dir.path());
  const nlohmann::json log = nlohmann::json::parse(result.out);
  EXPECT_EQ(log["version"], "2.1.0");
  // A reference into `log`, as are the ones below, so `log` has to stay alive to the end of the
  // test.
  const nlohmann::json& run = log["runs"][0];
  EXPECT_EQ(run["tool"]["driver"]["name"], "sbtool");
  // Has to be an ASSERT: the lines below index both results, and on a const value an index that
  // does not exist is undefined.
  ASSERT_EQ(run["results"].size(), 2u);
  const nlohmann::json& warning = run["results"][0];
  EXPECT_EQ(warning["ruleId"], "SB034");
  EXPECT_EQ(warning["level"], "warning");
  // The index in the result must lead to the rule with the same code; comparing `ruleId` alone
  // would not notice a rule table in another order.
  EXPECT_EQ(run["tool"]["driver"]["rules"][warning["ruleIndex"].get<int>()]["id"], "SB034");
  // Its fix: the whole record (columns 1-43) as `fmt` writes it.
  EXPECT_EQ(warning["fixes"][0]["artifactChanges"][0]["replacements"][0], nlohmann::json::parse(R"({
              "deletedRegion": {"startLine": 1, "startColumn": 1, "endColumn": 44},
              "insertedContent": {"text": "Point       1       1.5         0         0"}})"));
  EXPECT_EQ(warning["fixes"][0]["properties"]["applicability"], "machine-applicable");
  const nlohmann::json& location = warning["locations"][0]["physicalLocation"];
  EXPECT_EQ(location["artifactLocation"]["uri"], "Warn.SB");
  // The whole field 17-23; SARIF's end column is the one after it.
  EXPECT_EQ(location["region"],
            nlohmann::json::parse(R"({"startLine": 1, "startColumn": 17, "endColumn": 24})"));
  // A note is a related location with its own message.
  const nlohmann::json& related = run["results"][1]["relatedLocations"][0];
  // Taken from the second result, the one for Ref.SB, since the misaligned record in Warn.SB draws
  // no note to relate.
  EXPECT_EQ(related["message"]["text"], "the line joins point 5 here instead, the last point read");
  EXPECT_EQ(related["physicalLocation"]["artifactLocation"]["uri"], "Ref.SB");
  EXPECT_EQ(related["physicalLocation"]["region"]["startLine"], 2);
}

// Passes no file and no directory: help has to work without a model and exit with 0. The text
// searched for describes the form of a diagnostic's heading.
TEST(SbtoolCheckTest, HelpWorks) {
  const auto help = test::RunProcess({SBTOOL_EXE, "check", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("FILE:LINE:COLUMN"), std::string::npos);
}

}  // namespace
}  // namespace wire
