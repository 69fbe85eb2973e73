#include "sbtool/report/fix_application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sbtool {
namespace {

Finding WithFix(std::vector<Edit> edits, Applicability applicability = Applicability::kCertain) {
  Finding finding;
  finding.fixes.push_back(Fix{"fix", std::move(edits), applicability});
  return finding;
}

// Which fixes are made, and the text they make, when fixes meet: every fix listed as made
// is in the text, whole, and one left out leaves no trace.
TEST(FixApplicationTest, FixesThatMeetAreMadeWholeOrLeftOutAndListedAsMade) {
  struct Case {
    const char* what;
    std::vector<Finding> findings;
    std::string text;
    std::size_t applied;
  };
  const std::string bytes = "Point 1 2 3 4\r\n";
  const Case cases[] = {
      {"an insertion at the start of a replaced range goes before it",
       {WithFix({{1, 7, 1, "9"}}), WithFix({{1, 7, 0, "<"}})},
       "Point <9 2 3 4\r\n",
       2},
      {"an insertion at the end of a replaced range goes after it",
       {WithFix({{1, 7, 1, "9"}}), WithFix({{1, 8, 0, ">"}})},
       "Point 9> 2 3 4\r\n",
       2},
      {"a second insertion at one place is left out",
       {WithFix({{1, 7, 0, "a"}}), WithFix({{1, 7, 0, "b"}})},
       "Point a1 2 3 4\r\n",
       1},
      {"an insertion inside a replaced range is left out",
       {WithFix({{1, 7, 3, "x"}}), WithFix({{1, 8, 0, "!"}})},
       "Point x 3 4\r\n",
       1},
      {"a guess is not made", {WithFix({{1, 1, 5, "Line"}}, Applicability::kGuess)}, bytes, 0},
  };
  for (const Case& c : cases) {
    const FixedText fixed = ApplyFixes(bytes, c.findings);
    EXPECT_EQ(fixed.text, c.text) << c.what;
    EXPECT_EQ(fixed.applied.size(), c.applied) << c.what;
  }
}

}  // namespace
}  // namespace sbtool
