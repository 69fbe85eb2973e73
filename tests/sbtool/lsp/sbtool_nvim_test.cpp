// A real editor nobody here wrote: Debian's Neovim, headless, with its own LSP client running
// `sbtool lsp` (tests/nvim/lsp_client.lua), and the Vim files the package installs.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "neovim_session.h"
#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

TEST(SbtoolNvimTest, NeovimShowsTheDiagnosticsFormatsAndFollowsADefinition) {
  if (!fs::exists(test::kNvim)) GTEST_SKIP() << "neovim is not installed (scripts/install-deps.sh)";
  const test::TempDir dir;
  dir.Write("Loose.SB", "Point 1 1 2 3\nPoint 2 4 5 6\nLine 1 2\n");
  const Json got = test::RunNeovim(dir, "lsp_client.lua", "Loose.SB");
  ASSERT_FALSE(got.contains("error")) << got.dump(2);

  EXPECT_EQ(got["filetype"], "sbmodel");
  EXPECT_EQ(got["clients"], 1);
  EXPECT_EQ(got["syntax_at_keyword"], "sbmodelKeyword");
  // Each record out of its columns, and the LF line ends on line 1 (lines from 0).
  const Json expected_codes =
      Json::parse(R"([[0, "SB011"], [0, "SB034"], [1, "SB034"], [2, "SB034"]])");
  Json codes = Json::array();
  for (const Json& d : got["opened"]) codes.push_back({d["line"], d["code"]});
  EXPECT_EQ(codes, expected_codes);

  EXPECT_EQ(got["formatted"], Json::parse(R"([
    "Point       1         1         2         3",
    "Point       2         4         5         6",
    "Line         1        2"])"));
  // The buffer keeps the file's LF line ends, which Neovim writes as it read them.
  ASSERT_EQ(got["after_format"].size(), 1u);
  EXPECT_EQ(got["after_format"][0]["code"], "SB011");
  // Point 2's number field, columns 11-13: row 2 (from 1), column 10 (from 0).
  EXPECT_EQ(got["cursor_after_definition"], Json::parse("[2, 10]"));
}

}  // namespace
}  // namespace wire
