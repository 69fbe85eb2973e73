#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace wire {
namespace {

namespace fs = std::filesystem;

// The places a file may include from. A place is a layer, or a room of the platform layer:
// demo -> model -> platform, and demo -> platform; inside the platform, the core rooms (dos,
// machine, present) never include a host, and a host (sdl, web) never includes another. The
// image room (picture files) builds on the machine and serves the desktop host and the tools.
const std::set<std::string> kCore = {"platform/dos", "platform/machine", "platform/present"};

std::set<std::string> CoreAnd(std::initializer_list<std::string> more) {
  std::set<std::string> places = kCore;
  places.insert(more);
  return places;
}

const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform/dos", {"platform/dos"}},
    {"platform/machine", {"platform/machine", "platform/dos"}},
    {"platform/present", CoreAnd({})},
    {"platform/image", {"platform/image", "platform/machine", "platform/dos"}},
    {"platform/sdl", CoreAnd({"platform/sdl", "platform/image"})},
    {"platform/web", CoreAnd({"platform/web"})},
    {"model", CoreAnd({"model"})},
    {"demo", CoreAnd({"model", "demo"})},
};

// A program's entry is the one place that picks its host.
const std::map<std::string, std::string> kHostOfEntry = {
    {"demo/main.cpp", "platform/sdl"},
};

// The place a path below src/ (or a project include such as "platform/dos/find_file.h") is
// in: its first folder, or its first two below platform.
std::string PlaceOf(std::string_view path) {
  const std::size_t slash = path.find('/');
  if (slash == std::string_view::npos) return {};
  if (path.substr(0, slash) != "platform") return std::string(path.substr(0, slash));
  const std::size_t second = path.find('/', slash + 1);
  if (second == std::string_view::npos) return std::string(path.substr(0, slash));
  return std::string(path.substr(0, second));
}

// The path a project include names, as in `#include "model/wire_model.h"`; empty for any
// other line.
std::string IncludedPath(std::string_view line) {
  const std::size_t hash = line.find_first_not_of(" \t");
  if (hash == std::string_view::npos || line[hash] != '#') return {};
  line.remove_prefix(hash + 1);
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  if (!line.starts_with("include")) return {};
  const std::size_t open = line.find('"');
  const std::size_t close = line.find('"', open + 1);
  if (open == std::string_view::npos || close == std::string_view::npos) return {};
  return std::string(line.substr(open + 1, close - open - 1));
}

TEST(LayerIncludesTest, PlacesOfPathsAndIncludes) {
  EXPECT_EQ(PlaceOf("platform/sdl/sdl_display.h"), "platform/sdl");
  EXPECT_EQ(PlaceOf("model/wire_model.h"), "model");
  EXPECT_EQ(PlaceOf("platform/CMakeLists.txt"), "platform");
  EXPECT_EQ(IncludedPath("  #  include \"platform/dos/find_file.h\"  // x"),
            "platform/dos/find_file.h");
  EXPECT_EQ(IncludedPath("#include <vector>"), "");
}

// The dependency arrows point one way only: a file that includes from a place it may not
// fails here, before the layers and rooms knot together.
TEST(LayerIncludesTest, NoFileIncludesFromAPlaceItMayNot) {
  const fs::path src = fs::path(MODELS_DIR).parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  int includes_checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), src).generic_string();
    const std::string place = PlaceOf(relative);
    if (place.empty() || entry.path().filename() == "CMakeLists.txt") continue;
    const auto rule = kMayInclude.find(place);
    ASSERT_NE(rule, kMayInclude.end()) << "no include rule for the place of " << relative;
    std::set<std::string> allowed = rule->second;
    if (const auto host = kHostOfEntry.find(relative); host != kHostOfEntry.end()) {
      allowed.insert(host->second);
    }
    std::ifstream file(entry.path());
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
      const std::string included = IncludedPath(line);
      if (included.empty() || included.find('/') == std::string::npos) continue;
      ++includes_checked;
      EXPECT_TRUE(allowed.contains(PlaceOf(included))) << relative << ":" << number << ": " << line;
    }
  }
  EXPECT_GT(includes_checked, 100);
}

// Every room of the platform has its rule, so a new folder cannot slip past the check.
TEST(LayerIncludesTest, EveryPlatformRoomHasARule) {
  const fs::path platform = fs::path(MODELS_DIR).parent_path() / "src" / "platform";
  int rooms = 0;
  for (const auto& entry : fs::directory_iterator(platform)) {
    if (!entry.is_directory()) continue;
    ++rooms;
    EXPECT_TRUE(kMayInclude.contains("platform/" + entry.path().filename().string()))
        << entry.path();
  }
  EXPECT_EQ(rooms, 6);
}

}  // namespace
}  // namespace wire
