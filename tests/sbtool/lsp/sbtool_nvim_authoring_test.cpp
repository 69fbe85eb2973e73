// Debian's Neovim, headless, as a model author types with `sbtool lsp` behind it
// (tests/nvim/lsp_authoring.lua): changes go to the server in pieces, and completion, rename,
// folding and formatting as a record is typed come back into the buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "neovim_session.h"
#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

TEST(SbtoolNvimAuthoringTest, NeovimSendsPiecesCompletesRenamesFoldsAndFormatsAsTyped) {
  if (!fs::exists(test::kNvim)) GTEST_SKIP() << "neovim is not installed (scripts/install-deps.sh)";
  const test::TempDir dir;
  // In fmt's columns with CR LF ends.
  dir.Write("Cube.SB",
            "Two points\r\n"
            "Point       1         1         2         3\r\n"
            "Point       5         4         5         6\r\n"
            "Line         1        5\r\n"
            "Line         5        1\r\n"
            "Line         1        8\r\n");
  const Json got = test::RunNeovim(dir, "lsp_authoring.lua", "Cube.SB");
  ASSERT_FALSE(got.contains("error")) << got.dump(2);

  EXPECT_EQ(got["sync"], 2) << "incremental";
  // Line 6's 8 is defined nowhere above (SB041), and line 5 joins what line 4 joins (SB045).
  EXPECT_EQ(got["opened"], "SB041,SB045");
  // With "Pont", point 1 is gone: every Line's 1 joins the last point read instead, which the
  // slip's diagnostic says in its notes; line 6's 8 is still its own.
  EXPECT_EQ(got["slipped"], "SB023,SB041");
  EXPECT_EQ(got["mended"], "SB041,SB045");
  // Typed key by key, "Point 9 1.5<Tab>-20 ": each field right-aligned in its columns as the
  // blank after it is typed, the tab a blank, the blank typed last kept for the next field.
  EXPECT_EQ(got["typed"], "Point       9       1.5       -20 ");
  EXPECT_EQ(got["completion"], Json::parse(R"(["Point", "Line", "Point 10 0 0 0"])"));
  EXPECT_EQ(got["completed"], "Point      10         0         0         0");
  EXPECT_EQ(got["renamed"], Json::parse(R"([
    "Point      42         4         5         6",
    "Line         1       42",
    "Line        42        1"])"));
  EXPECT_EQ(got["folds"], Json::parse(R"([{"startLine": 1, "endLine": 2, "kind": "region"},
                                          {"startLine": 3, "endLine": 5, "kind": "region"},
                                          {"startLine": 6, "endLine": 7, "kind": "region"}])"));
  // After every change, the server's text is the buffer's: fmt would only drop the blank
  // typed last.
  ASSERT_EQ(got["formatting"].size(), 1u);
  EXPECT_EQ(got["formatting"][0]["newText"],
            "Two points\r\n"
            "Point       1         1         2         3\r\n"
            "Point      42         4         5         6\r\n"
            "Line         1       42\r\n"
            "Line        42        1\r\n"
            "Line         1        8\r\n"
            "Point       9       1.5       -20\r\n"
            "Point      10         0         0         0\r\n");
}

}  // namespace
}  // namespace wire
