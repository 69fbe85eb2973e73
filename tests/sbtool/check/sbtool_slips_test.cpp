// The slips authors make, one file each (tests/fixtures/slips): each cause gets one
// diagnostic, in the author's words, saying what the record loads as.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The commands run in this directory itself, not in a copy. A test that lets sbtool write must
// first copy its file to a temporary directory, as the `--fix` test does, or it would change the
// fixture for the tests after it.
const fs::path kSlips = fs::path(FIXTURES_DIR) / "slips";

struct Expected {
  int line;
  std::string code;
  // Matched anywhere in the message, so a case can quote just the words that matter to it.
  std::string says;           // a part of the message
  std::string applicability;  // of its fix; empty: no fix
};

// The warnings must be listed in the order in which the tool prints them, since they are compared
// by position.
struct SlipCase {
  std::string file;
  std::vector<Expected> warnings;
};

class SbtoolSlipsTest : public testing::TestWithParam<SlipCase> {};

// Runs once for each SlipCase below. The comparison goes both ways: a warning too many fails it
// just as one too few does, which is what holds a cause to one diagnostic.
TEST_P(SbtoolSlipsTest, EachCauseGetsOneDiagnosticInTheAuthorsWords) {
  const SlipCase& c = GetParam();
  const test::CommandResult result = test::Sbtool({"check", "--format=json", c.file}, kSlips);
  const Json diagnostics = Json::parse(result.out);
  // Notes and errors are left out of the comparison; they show up only in the dump printed when
  // the counts differ.
  std::vector<Json> warnings;
  for (const Json& d : diagnostics)
    if (d["severity"] == "warning") warnings.push_back(d);
  // An ASSERT, because the loop uses one index for both lists and would read past the end of the
  // shorter one.
  ASSERT_EQ(warnings.size(), c.warnings.size()) << diagnostics.dump(1);
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    const Json& d = warnings[i];
    const Expected& e = c.warnings[i];
    SCOPED_TRACE(d.dump());
    EXPECT_EQ(d["line"], e.line);
    EXPECT_EQ(d["code"], e.code);
    EXPECT_NE(d["message"].get<std::string>().find(e.says), std::string::npos);
    // An empty applicability is a demand, not a gap: the tool must offer no fix at all, as for
    // '1.0xyz', where the number meant cannot be known.
    if (e.applicability.empty()) {
      EXPECT_TRUE(d["fixes"].empty());
    } else {
      // Stops before `fixes[0]` is read when there is none.
      ASSERT_EQ(d["fixes"].size(), 1u);
      EXPECT_EQ(d["fixes"][0]["applicability"], e.applicability);
    }
  }
}

// The two words the JSON uses for a fix. `--fix` applies the first kind and leaves the second for
// the author to decide.
const std::string kCertain = "machine-applicable";
const std::string kGuess = "maybe-incorrect";

// The line numbers point into the fixture files, so an edit there must be followed here. The
// messages tell what fixed columns do to a number: in Cube.SB an X of '50' that runs one column
// past 17-23 has its 0 cut off and loads as 5, and in Right.SB a '10' in columns 24-25 lies wholly
// outside, so X loads as 0.
INSTANTIATE_TEST_SUITE_P(
    Slips, SbtoolSlipsTest,
    testing::Values(
        // Five slips, five diagnostics: the Lines to the points on skipped lines are notes of
        // those lines' own diagnostics.
        SlipCase{"Cube.SB",
                 {{4, "SB035",
                   "X '50,5' has a comma for its decimal point: the record loads as point 3 at "
                   "(50, 50, -50); did you mean '50.5'?",
                   kCertain},
                  {5, "SB021", "'point' is not a keyword", kGuess},
                  {7, "SB034",
                   "Y '-50' runs one column past its columns 27-33 (the tab in column 24 is one "
                   "column to the loader",
                   kCertain},
                  {8, "SB034",
                   "X '50' runs one column past its columns 17-23: the record loads as point 7 at "
                   "(5, 5, 5)",
                   kCertain},
                  {9, "SB023", "'Pnt' is not a keyword, the line is skipped: did you mean 'Point'?",
                   kGuess}}},
        // The field named is the one fmt names, X, not the point number.
        SlipCase{"Twice.SB",
                 {{1, "SB030",
                   "X '1.5.2' is not a number the demo reads: a character that cannot be part of "
                   "a number; the record loads as point 0 at (0, 0, 0)",
                   ""}}},
        SlipCase{
            "Comment.SB",
            {{3, "SB020",
              "it loads as a line from point 0 to point 0, which joins point 2 to itself", ""}}},
        // A number one column right is X's, not the next field's.
        SlipCase{"Right.SB",
                 {{2, "SB034",
                   "X '10' stands in columns 24-25, right of its columns 17-23: the record loads "
                   "as point 2 at (0, 0, 0)",
                   kCertain}}},
        SlipCase{"Left.SB",
                 {{2, "SB034",
                   "X '10.5' is not right-aligned in its columns 17-23 (a number must end in "
                   "column 23): the record loads as point 5 at (0, 0, 5)",
                   kCertain}}},
        SlipCase{"Tabs.SB",
                 {{2, "SB034",
                   "point number '2' stands in column 7, left of its columns 11-13 (the tab in "
                   "column 6 is one column to the loader",
                   kCertain}}},
        SlipCase{"Letters.SB", {{2, "SB030", "X '1.0xyz' is not a number the demo reads", ""}}},
        SlipCase{"Refused.SB",
                 {{1, "SB034", "the record loads as point 0 at (0, 0, 0)", kCertain},
                  {2, "SB034", "point number '2' stands in column 7", kCertain},
                  {3, "SB030", "X '1.0xyz'", ""},
                  {4, "SB034", "the record loads as a line from point 0 to point 0", kCertain},
                  {5, "SB034", "first point number '2' stands in column 6", kCertain}}},
        SlipCase{"Pnt.SB", {{2, "SB023", "did you mean 'Point'?", kGuess}}},
        SlipCase{"Lower.SB",
                 {{2, "SB021", "(keywords are matched with their case)", kGuess},
                  {3, "SB035", "did you mean '80.5'?", kCertain}}}),
    [](const testing::TestParamInfo<SlipCase>& info) {
      // A test name may hold only letters, digits and underscores, so 'Cube.SB' becomes 'Cube'.
      // Names must also be unique in the suite: two fixtures that differ only after the first dot
      // would clash.
      return info.param.file.substr(0, info.param.file.find('.'));
    });

// What follows from a skipped point is told with it: the Lines that name it, as notes.
TEST(SbtoolSlipsTest, TheLinesToASkippedPointAreNotesOfItsDiagnostic) {
  const Json diagnostics =
      Json::parse(test::Sbtool({"check", "--format=json", "Cube.SB"}, kSlips).out);
  for (const auto& [line, notes] :
       {std::pair{5, std::vector<int>{12, 13, 21}}, std::pair{9, std::vector<int>{16, 17, 21}}}) {
    // A diagnostic for the whole file has a null line, which equals no number and is passed over.
    const auto found = std::find_if(diagnostics.begin(), diagnostics.end(),
                                    [line](const Json& d) { return d["line"] == line; });
    // Must come before `*found`: the end iterator cannot be dereferenced.
    ASSERT_NE(found, diagnostics.end());
    std::vector<int> noted;
    for (const Json& note : (*found)["notes"]) noted.push_back(note["line"].get<int>());
    EXPECT_EQ(noted, notes) << found->dump();
  }
}

// `check` never says `fmt -i` mends a file that `fmt` refuses.
TEST(SbtoolSlipsTest, CheckPromisesFmtOnlyForAFileFmtWrites) {
  const test::CommandResult refused = test::Sbtool({"check", "Refused.SB"}, kSlips);
  EXPECT_EQ(refused.err.find("fmt -i"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("`sbtool fmt` writes nothing for this file while line 3 holds"),
            std::string::npos)
      << refused.err;
  // Runs `fmt` itself, so the hint is held to what the command does, not only to its wording.
  EXPECT_EQ(test::Sbtool({"fmt", "Refused.SB"}, kSlips).exit_code, 2);
  const test::CommandResult written = test::Sbtool({"check", "Right.SB"}, kSlips);
  EXPECT_NE(written.err.find("`sbtool fmt -i Right.SB` (or `sbtool check --fix`) fixes them all"),
            std::string::npos)
      << written.err;
  // Exit code 1 says that the file is not formatted yet but can be, unlike the 2 for a refused
  // file.
  EXPECT_EQ(test::Sbtool({"fmt", "--check", "Right.SB"}, kSlips).exit_code, 1);
}

// --fix applies the certain fixes, one line each on standard error, and leaves the guesses;
// with --diff it shows the change and writes nothing.
TEST(SbtoolSlipsTest, FixAppliesOnlyCertainFixesAndDiffWritesNothing) {
  // Works on a copy, since the second run rewrites the file. The order of the runs matters:
  // `--diff` goes first and must leave the bytes alone, so that the real fix still finds its slip.
  const test::TempDir dir;
  const std::string lower = test::ReadBytes(kSlips / "Lower.SB");
  const fs::path file = dir.Write("Lower.SB", lower);
  const test::CommandResult shown =
      test::Sbtool({"check", "--fix", "--diff", "Lower.SB"}, dir.path());
  EXPECT_EQ(test::ReadBytes(file), lower);
  EXPECT_EQ(shown.out,
            "--- Lower.SB\n+++ Lower.SB\n@@ -1,5 +1,5 @@\n"
            " Point       1         0         0         0\r\n"
            " point       2        10         0         0\r\n"
            "-Point       3      80,5         0         0\r\n"
            "+Point       3      80.5         0         0\r\n"
            " Line         1        2\r\n"
            " Line         2        3\r\n");
  // Column 20 is where '80,5' begins: it fills columns 20 to 23, the end of the X field.
  EXPECT_EQ(shown.err.rfind("Lower.SB:3:20: would fix: read '80,5' as 80.5, the fields in their "
                            "columns [SB035]\n",
                            0),
            0u)
      << shown.err;

  const test::CommandResult fixed = test::Sbtool({"check", "--fix", "Lower.SB"}, dir.path());
  EXPECT_EQ(fixed.exit_code, 1) << "the guess is left, with its warning";
  EXPECT_EQ(fixed.out, "");
  EXPECT_EQ(fixed.err.rfind("Lower.SB:3:20: fixed: read '80,5' as 80.5, the fields in their "
                            "columns [SB035]\nLower.SB:2:1: warning: 'point' is not a keyword",
                            0),
            0u)
      << fixed.err;
  // Swaps four bytes for four and keeps the rest of the original, so any other change to the file,
  // such as to 'point' or a line end, fails the comparison.
  std::string expected = lower;
  expected.replace(expected.find("80,5"), 4, "80.5");
  EXPECT_EQ(test::ReadBytes(file), expected);
}

}  // namespace
}  // namespace wire
