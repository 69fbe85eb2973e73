// Diagnostics that lead to the fix: one per record, "did you mean", fix-its that `check --fix`
// applies, and the switches that turn diagnostics off or into errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs in `dir`, so tests pass bare file names and the diagnostics repeat them without the
// temporary path. The default /dev/null gives a command that reads standard input an immediate end
// of file instead of a wait on the terminal.
test::CommandResult Sbtool(const std::vector<std::string>& args, const fs::path& dir,
                           const fs::path& stdin_path = "/dev/null") {
  test::Command command;
  command.argv = {SBTOOL_EXE};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  command.dir = dir;
  command.stdin_path = stdin_path;
  return test::Run(command);
}

// Binary mode keeps CR LF as two bytes on every platform, which the comparisons with whole files
// rely on.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The diagnostics of `file` as JSON, keyed by line (a line with two would fail the test).
std::map<int, Json> ByLine(const fs::path& dir, const std::string& file) {
  const Json diagnostics = Json::parse(Sbtool({"check", "--format=json", file}, dir).out);
  std::map<int, Json> by_line;
  for (const Json& d : diagnostics) {
    // A diagnostic about the file as a whole has a null line and so no key here; `get<int>()`
    // would throw on it.
    if (d["line"].is_null()) continue;
    // `emplace` keeps the first entry and returns false for a second on the same line, so the
    // insertion itself is the check that one record gets one diagnostic.
    EXPECT_TRUE(by_line.emplace(d["line"].get<int>(), d).second)
        << "two diagnostics on line " << d["line"] << ": " << d.dump();
  }
  return by_line;
}

// A house with the slips authors make, in CR LF so that line ends do not speak.
constexpr char kHouse[] =
    "Point       1         0         0         0\r\n"  // 1
    "Point       2        10         0         0\r\n"  // 2
    "Pont 11 0 0 0\r\n"                                // 3
    "point 9 5 5 5\r\n"                                // 4
    "Point       3     80,5         0         0\r\n"   // 5
    "Linee 3 1\r\n"                                    // 6
    "Line         1        9\r\n"                      // 7
    "Line         2       11\r\n"                      // 8
    "Point       4        1O         0         0\r\n"  // 9
    "LINE 4 1\r\n"                                     // 10
    "Line         4        2\r\n";                     // 11

// One run over kHouse serves three checks: each misspelt record has its own diagnostic and fix,
// the Lines that only suffer from a skipped point appear as notes, and a Line to a misread point
// gets nothing. The numbers in the margin of kHouse are the keys used here, so a record added in
// the middle shifts every case after it.
TEST(SbtoolFixesTest, EverySlipGetsItsDidYouMeanAndTheRecordAsItWasMeant) {
  const test::TempDir dir;
  dir.Write("House.SB", kHouse);
  std::map<int, Json> found = ByLine(dir.path(), "House.SB");
  struct Case {
    int line;
    std::string code;
    std::string message;
    std::string fixed;  // the record the fix writes
    std::string applicability;
  };
  // The fix for a plain decimal comma is certain, while a changed keyword or a letter O read as
  // zero stays a guess, though both carry a complete replacement record.
  for (const Case& c : {
           Case{3, "SB023", "'Pont' is not a keyword, the line is skipped: did you mean 'Point'?",
                "Point      11         0         0         0", "maybe-incorrect"},
           Case{4, "SB021", "'point' is not a keyword, the line is skipped: did you mean 'Point'?",
                "Point       9         5         5         5", "maybe-incorrect"},
           Case{5, "SB035",
                "X '80,5' has a comma for its decimal point: the record loads as point 3 at (0, 0, "
                "0); did you mean '80.5'?",
                "Point       3      80.5         0         0", "machine-applicable"},
           Case{6, "SB020",
                "'Linee' is read as a Line record only because it begins with 'Line': it loads as "
                "a line from point 0 to point 0; did you mean 'Line'?",
                "Line         3        1", "maybe-incorrect"},
           Case{9, "SB035",
                "X '1O' has the letter O for a zero: the record loads as point 4 at (0, 0, 0); did "
                "you mean '10'?",
                "Point       4        10         0         0", "maybe-incorrect"},
           Case{10, "SB021", "'LINE' is not a keyword, the line is skipped: did you mean 'Line'?",
                "Line         4        1", "maybe-incorrect"},
       }) {
    SCOPED_TRACE(c.line);
    const Json& d = found[c.line];
    EXPECT_EQ(d["code"], c.code);
    // Only the beginning of the message is compared; the tool may add more after it.
    EXPECT_EQ(d["message"].get<std::string>().rfind(c.message, 0), 0u) << d["message"];
    ASSERT_EQ(d["fixes"].size(), 1u);
    const Json& edit = d["fixes"][0]["edits"][0];
    // The edit starts at column 1 and holds the whole record, not just the bad field. That is how
    // 'Pont 11 0 0 0' gets its keyword and its columns mended in one edit.
    EXPECT_EQ(edit["column"], 1);
    EXPECT_EQ(edit["replacement"], c.fixed);
    EXPECT_EQ(d["fixes"][0]["applicability"], c.applicability);
  }
  // A line to a point written on a skipped line is told with the skipped line, once: it is
  // no cause of its own.
  for (const auto& [line, skipped] : {std::pair{7, 4}, std::pair{8, 3}}) {
    // `count` asks without inserting; `found[line]` would add an empty entry for a line that has
    // no diagnostic, and is evaluated only when the check has failed.
    EXPECT_EQ(found.count(line), 0u) << found[line];
    const Json& notes = found[skipped]["notes"];
    ASSERT_EQ(notes.size(), 1u) << found[skipped];
    EXPECT_EQ(notes[0]["line"], line);
    EXPECT_EQ(notes[0]["message"].get<std::string>().find("this Line names point"), 0u);
  }
  EXPECT_EQ(found.count(11), 0u) << "a misread point's own numbers are not news";
}

// A cube by hand: tabs, free columns, LF line ends.
constexpr char kLooseCube[] =
    "Point\t1\t-50\t-50\t0\nPoint 2 50 -50 0\nPoint 3 50 50 0\nLine 1 2\nLine 2 3\nLine 3 1\n";
// The same six records as `fmt` lays them out. A point's number ends in column 13 and its
// coordinates in 23, 33 and 43; a line's two point numbers end in columns 14 and 23. Every line
// ends in CR LF, the last one too.
constexpr char kFormattedCube[] =
    "Point       1       -50       -50         0\r\n"
    "Point       2        50       -50         0\r\n"
    "Point       3        50        50         0\r\n"
    "Line         1        2\r\n"
    "Line         2        3\r\n"
    "Line         3        1\r\n";

// Checks the loose file first and fixes it second, in the same directory: the first run must leave
// the file as it was, or the second would have nothing to mend.
TEST(SbtoolFixesTest, ARecordOutOfItsColumnsGetsOneDiagnosticAndFixApplyingAllGivesFmtsText) {
  const test::TempDir dir;
  dir.Write("Cube.SB", kLooseCube);
  const test::CommandResult check = Sbtool({"check", "Cube.SB"}, dir.path());
  std::size_t out_of_columns = 0;
  // Each search starts one past the last hit, so the loop counts every occurrence and ends at
  // npos.
  for (std::size_t at = check.err.find("[SB034]"); at != std::string::npos;
       at = check.err.find("[SB034]", at + 1))
    ++out_of_columns;
  EXPECT_EQ(out_of_columns, 6u) << check.err;
  // Seven warnings are six SB034, one per record, and one SB011 for the line ends of the whole
  // file, not one per line.
  EXPECT_NE(check.err.find("Cube.SB: 3 points, 3 lines; 0 errors, 7 warnings, 1 note\n"),
            std::string::npos)
      << check.err;  // the six records and the LF line ends
  EXPECT_NE(check.err.find("Cube.SB: note: `sbtool fmt -i Cube.SB` (or `sbtool check --fix`) "
                           "fixes them all\n"),
            std::string::npos);
  // The caret stands under column 7, where the point number begins in 'Point 2 50 -50 0', and the
  // mended record follows on the next line.
  EXPECT_NE(check.err.find("Point 2 50 -50 0\n      ^\nPoint       2        50       -50  "
                           "       0\n"),
            std::string::npos)
      << "the fix-it under the caret";

  const test::CommandResult fixed = Sbtool({"check", "--fix", "Cube.SB"}, dir.path());
  EXPECT_EQ(fixed.exit_code, 0) << fixed.err;
  // Compares bytes, so the fixes for the columns and for the line ends must work together on the
  // same lines without spoiling each other.
  EXPECT_EQ(ReadBytes(dir.path() / "Cube.SB"), kFormattedCube);
  // One line for each fix made, as a diagnostic's place; the LF line ends are one fix.
  EXPECT_EQ(fixed.err,
            "Cube.SB:1:7: fixed: put the fields in their columns, as `sbtool fmt` writes them "
            "[SB034]\n"
            "Cube.SB:1:18: fixed: end every line with CR LF [SB011]\n"
            "Cube.SB:2:7: fixed: put the fields in their columns, as `sbtool fmt` writes them "
            "[SB034]\n"
            "Cube.SB:3:7: fixed: put the fields in their columns, as `sbtool fmt` writes them "
            "[SB034]\n"
            "Cube.SB:4:6: fixed: put the fields in their columns, as `sbtool fmt` writes them "
            "[SB034]\n"
            "Cube.SB:5:6: fixed: put the fields in their columns, as `sbtool fmt` writes them "
            "[SB034]\n"
            "Cube.SB:6:6: fixed: put the fields in their columns, as `sbtool fmt` writes them "
            "[SB034]\n"
            "Cube.SB: 3 points, 3 lines; 0 errors, 0 warnings, 0 notes\n");
  // With '-' the model comes from standard input, so there is no named file to write the result
  // to, and the command has to fail.
  EXPECT_NE(Sbtool({"check", "--fix", "-"}, dir.path()).exit_code, 0);
}

TEST(SbtoolFixesTest, AnUnusedPointALineToItselfAndAnEdgeTwiceAreReported) {
  const test::TempDir dir;
  dir.Write("Rocket.SB",
            "Point       1         0         0         0\r\n"
            "Point       2         0        10         0\r\n"
            "Point       3         0        20         0\r\n"
            "Line         1        2\r\n"
            "Line         1        1\r\n"
            "Line         2        1\r\n");
  std::map<int, Json> found = ByLine(dir.path(), "Rocket.SB");
  // ByLine drops diagnostics without a line, so the count covers those tied to a record.
  EXPECT_EQ(found.size(), 3u);
  EXPECT_EQ(found[3]["code"], "SB043");
  EXPECT_EQ(found[3]["severity"], "note");
  EXPECT_EQ(found[5]["code"], "SB044");
  EXPECT_EQ(found[6]["code"], "SB045");
  // The later record is the one reported, and its note leads back to the first.
  EXPECT_EQ(found[6]["notes"][0]["line"], 4);
  // Notes in a colour that a dark terminal shows too (not black).
  const std::string painted = Sbtool({"check", "--color=always", "Rocket.SB"}, dir.path()).err;
  // In these escape codes 1;36 is bold cyan and 1;30 is bold black.
  EXPECT_NE(painted.find("\x1b[1;36mnote: "), std::string::npos) << painted;
  EXPECT_EQ(painted.find("\x1b[1;30m"), std::string::npos);
}

// The file has one slip, its LF line end, so the exit code depends on the switch alone: 1 with the
// warning, 0 when the code is allowed, 2 when it is denied and so an error. An id that does not
// exist also gives 2, so a typing error in a switch does not pass unnoticed.
TEST(SbtoolFixesTest, AllowLeavesACodeOutAndDenyMakesItAnError) {
  const test::TempDir dir;
  dir.Write("Lf.SB", "Point       1         0         0         0\n");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
  };
  // The cases also cover both ways to give the value, as the next argument and after '=', and an
  // id in lower case.
  for (const Case& c : {Case{{}, 1}, Case{{"--allow", "SB011"}, 0}, Case{{"--allow=sb011"}, 0},
                        Case{{"--deny", "SB011"}, 2}, Case{{"--allow", "SB999"}, 2}}) {
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("Lf.SB");
    const test::CommandResult result = Sbtool(args, dir.path());
    EXPECT_EQ(result.exit_code, c.exit_code) << testing::PrintToString(c.args) << result.err;
  }
  // The record fills columns 1 to 43, so its line end is reported at column 44.
  EXPECT_EQ(
      Sbtool({"check", "--deny", "SB011", "Lf.SB"}, dir.path()).err.rfind("Lf.SB:1:44: error: ", 0),
      0u);
  // The whole of standard error is compared: an allowed code leaves neither a diagnostic nor a
  // count in the summary.
  EXPECT_EQ(Sbtool({"check", "--allow", "SB011", "Lf.SB"}, dir.path()).err,
            "Lf.SB: 1 point, 0 lines; 0 errors, 0 warnings, 0 notes\n");
}

TEST(SbtoolFixesTest, StandardInputTakesTheNameItIsGiven) {
  const test::TempDir dir;
  // The bytes lie in a file called 'in', which is fed to the process as standard input. The
  // diagnostics must carry the name given by the option instead.
  const fs::path in = dir.Write("in", "Point       1       300         0         0\r\n");
  const test::CommandResult result =
      Sbtool({"check", "--stdin-filename", "my_model.sb", "-"}, dir.path(), in);
  // The name's check and the big box's reach (300 > its half width, 200) both speak.
  EXPECT_NE(result.err.find("my_model.sb: warning: the demo never loads 'my_model.sb'"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("my_model.sb:1:"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("[SB060]"), std::string::npos) << result.err;
}

// One reader for both: a record that `fmt` cannot write gets from `fmt` the very diagnostic
// that `check` gives it, and then `fmt`'s refusal.
TEST(SbtoolFixesTest, FmtShowsTheRecordsItCannotWriteAsCheckDoes) {
  const test::TempDir dir;
  // Every record here has a field that `fmt` will not write: a comma, a second point, trailing
  // letters, or a point number of four digits where the columns 11-13 hold three. The comma is
  // refused too, although `check --fix` can mend it.
  for (const std::string record :
       {"Point 1 80,5 0 0", "Point 5 1.5.2 0 0", "Point       1     1.0xyz         0         0",
        "Point 1234 0 0 0", "Point 1 0 0 4x"}) {
    SCOPED_TRACE(record);
    // CR LF keeps the line-end warning out, which would be a second diagnostic in `check`.
    dir.Write("F.SB", record + "\r\n");
    const test::CommandResult fmt = Sbtool({"fmt", "F.SB"}, dir.path());
    const test::CommandResult check = Sbtool({"check", "F.SB"}, dir.path());
    EXPECT_EQ(fmt.exit_code, 2);
    const std::string summary = "F.SB: ";
    // Cuts off the summary. The diagnostic begins 'F.SB:1:' without a space, so a line that begins
    // 'F.SB: ' is the first one after it, and the + 1 keeps the diagnostic's own newline. If there
    // is no such line, npos + 1 wraps to 0, the text is empty and the next count fails.
    const std::string diagnostic = check.err.substr(0, check.err.find("\n" + summary) + 1);
    // The code in brackets, as in '[SB035]', holds the one '[' of a diagnostic, so counting the
    // brackets counts the diagnostics.
    EXPECT_EQ(std::count(diagnostic.begin(), diagnostic.end(), '['), 1) << check.err;
    EXPECT_EQ(fmt.err, diagnostic + "sbtool fmt: F.SB: not formatted, nothing written\n");
  }
}

}  // namespace
}  // namespace wire
