#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace wire {
namespace {

// SDL stays behind the display: only the desktop host's sdl_*.cpp files may include its headers,
// so the model, the demo logic and every header build and test without it.
TEST(SdlIsolationTest, OnlyThePlatformsSdlSourcesIncludeSdl) {
  const std::filesystem::path src = std::filesystem::path(SOURCE_DIR) / "src";
  ASSERT_TRUE(std::filesystem::is_directory(src)) << src;
  int sdl_sources = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const bool includes_sdl = text.str().find("#include <SDL") != std::string::npos;
    const std::string name = entry.path().filename().string();
    const bool allowed = entry.path().parent_path().filename() == "sdl" &&
                         name.starts_with("sdl_") && entry.path().extension() == ".cpp";
    EXPECT_TRUE(!includes_sdl || allowed) << entry.path();
    if (includes_sdl) ++sdl_sources;
  }
  EXPECT_GT(sdl_sources, 0);
}

}  // namespace
}  // namespace wire
