#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "test_support.h"

namespace wire::test {

inline constexpr char kNvim[] = "/usr/bin/nvim";

// Debian's Neovim, headless, in `dir` on `file`, running the test script `script` of
// tests/nvim (which shares tests/nvim/editor_session.lua) with `sbtool lsp` behind it; the
// editor's own state stays in `dir`. Returns what the script wrote as its result.
inline nlohmann::json RunNeovim(const TempDir& dir, const std::string& script,
                                const std::string& file) {
  const std::filesystem::path result = dir.path() / "result.json";
  const std::string state = (dir.path() / "state").string();
  Command nvim;
  nvim.argv = {kNvim,  "--headless", "-n", "-i",
               "NONE", "--noplugin", "-u", std::string(SOURCE_DIR) + "/tests/nvim/" + script,
               file};
  nvim.dir = dir.path();
  nvim.env = {{"SBTOOL", SBTOOL_EXE},      {"EDITOR_FILES", std::string(SOURCE_DIR) + "/data/vim"},
              {"RESULT", result.string()}, {"XDG_CONFIG_HOME", state},
              {"XDG_DATA_HOME", state},    {"XDG_STATE_HOME", state},
              {"XDG_CACHE_HOME", state}};
  const CommandResult ran = Run(nvim);
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  std::ifstream in(result);
  if (!in) return {{"error", "the editor wrote no result: " + ran.err}};
  return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace wire::test
