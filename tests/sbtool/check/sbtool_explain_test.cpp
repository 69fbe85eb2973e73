/*
 * Runs the built sbtool's `explain` subcommand as a process and checks it against what the tests
 * are compiled with. The first test asks for one code and pins how its page begins; the second
 * walks the code table and looks each id up in two texts fetched once before the loop: the listing
 * and the guide.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sbtool/check/diagnostic_code.h"
#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

TEST(SbtoolExplainTest, TellsWhatACodeMeansWithAWrongAndARightExample) {
  const test::ProcessResult explained = test::RunProcess({SBTOOL_EXE, "explain", "sb034"});
  EXPECT_EQ(explained.exit_code, 0);
  // A result of 0 from `rfind(text, 0)` means the output begins with that text. The id was passed
  // as "sb034" and comes back as "SB034", so case does not matter.
  EXPECT_EQ(explained.out.rfind("SB034 (warning): a record's fields out of their columns\n\n", 0),
            0u)
      << explained.out;
  const std::size_t wrong = explained.out.find("\nWrong:\n    Point 1 1.5 0 0\n");
  const std::size_t right = explained.out.find("\nRight:\n    Point       1       1.5  ");
  EXPECT_NE(wrong, std::string::npos) << explained.out;
  EXPECT_LT(wrong, right) << explained.out;

  const test::ProcessResult unknown = test::RunProcess({SBTOOL_EXE, "explain", "SB999"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_EQ(unknown.out, "");
}

// The codes are a published interface: the listing and the model authors' guide name each.
TEST(SbtoolExplainTest, EveryCodeIsListedAndDocumented) {
  const test::ProcessResult listing = test::RunProcess({SBTOOL_EXE, "explain"});
  std::ifstream guide(fs::path(DOCS_DIR) / "model-files.md");
  const std::string docs(std::istreambuf_iterator<char>(guide), {});
  for (const sbtool::CodeInfo& info : sbtool::AllCodes()) {
    const std::string id(info.id);
    EXPECT_NE(listing.out.find(id + "  " + std::string(sbtool::NameOf(info.severity))),
              std::string::npos)
        << id;
    EXPECT_NE(docs.find("`" + id + "`"), std::string::npos) << id << " in docs/model-files.md";
  }
}

}  // namespace
}  // namespace wire
