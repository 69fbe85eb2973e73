#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace wire {
namespace {

namespace fs = std::filesystem;

// The places a file may include from. A place is a layer, a room of the platform layer or a
// room of sbtool: demo -> model -> platform, and demo -> platform; inside the platform, the
// core rooms (dos, machine, present) never include a host, and a host (sdl, web) never includes
// another. The image room (picture files) builds on the machine and serves the desktop host and
// the tools. The files room (the one way to write a file) serves the desktop host and the
// tools; the browser writes none.
const std::set<std::string> kCore = {"platform/dos", "platform/machine", "platform/present"};

std::set<std::string> Joined(std::set<std::string> places,
                             std::initializer_list<std::string> more) {
  places.insert(more);
  return places;
}

std::set<std::string> CoreAnd(std::initializer_list<std::string> more) {
  return Joined(kCore, more);
}

// sbtool's rooms stand on the three layers. The checker and the formatter (text, io, format,
// check) are also built into the web page, so they include nothing that writes files, starts
// processes, opens windows, or needs the command line, JSON or the mesh libraries.
const std::set<std::string> kCheckerBase = CoreAnd({"model", "demo"});
const std::set<std::string> kChecker =
    Joined(kCheckerBase, {"sbtool/text", "sbtool/io", "sbtool/format", "sbtool/check"});
const std::set<std::string> kDesktop = Joined(kChecker, {"platform/image", "platform/files"});

const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform/dos", {"platform/dos"}},
    {"platform/machine", {"platform/machine", "platform/dos"}},
    {"platform/present", CoreAnd({})},
    {"platform/image", {"platform/image", "platform/machine", "platform/dos"}},
    {"platform/files", {"platform/files", "platform/dos"}},
    {"platform/sdl", CoreAnd({"platform/sdl", "platform/image", "platform/files"})},
    {"platform/web", CoreAnd({"platform/web"})},
    {"model", CoreAnd({"model"})},
    {"demo", CoreAnd({"model", "demo"})},
    {"sbtool/text", Joined(kCheckerBase, {"sbtool/text"})},
    {"sbtool/io", Joined(kCheckerBase, {"sbtool/text", "sbtool/io"})},
    {"sbtool/format", Joined(kCheckerBase, {"sbtool/text", "sbtool/format"})},
    {"sbtool/check", kChecker},
    {"sbtool/report", Joined(kChecker, {"sbtool/report"})},
    {"sbtool/frames", Joined(kDesktop, {"sbtool/frames"})},
    {"sbtool/render", Joined(kDesktop, {"sbtool/frames", "sbtool/render"})},
    {"sbtool/view", Joined(kDesktop, {"sbtool/frames", "sbtool/render", "sbtool/report",
                                      "sbtool/view", "platform/sdl"})},
    {"sbtool/lsp", Joined(kChecker, {"sbtool/report", "sbtool/lsp"})},
    {"sbtool/mesh", Joined(kChecker, {"sbtool/mesh"})},
    {"sbtool/cli",
     Joined(kDesktop, {"sbtool/frames", "sbtool/render", "sbtool/report", "sbtool/view",
                       "sbtool/lsp", "sbtool/mesh", "sbtool/cli", "platform/sdl"})},
    {"sbtool", {"sbtool/cli"}},
    // The page's entry points (web/program): the demo's and the checker's, the checker's over
    // the same rooms the page's checker library is built from.
    {"program", kChecker},
};

// A program's entry is the one place that picks its host.
const std::map<std::string, std::string> kHostOfEntry = {
    {"demo/main.cpp", "platform/sdl"},
    {"program/demo_calls.cpp", "platform/web"},
};

// The place a path below src/, tools/ or web/ (or a project include such as
// "platform/dos/find_file.h") is in: its first folder, or its first two below platform and
// sbtool.
std::string PlaceOf(std::string_view path) {
  const std::size_t slash = path.find('/');
  if (slash == std::string_view::npos) return {};
  const std::string_view top = path.substr(0, slash);
  if (top != "platform" && top != "sbtool") return std::string(top);
  const std::size_t second = path.find('/', slash + 1);
  if (second == std::string_view::npos) return std::string(top);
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
  EXPECT_EQ(PlaceOf("sbtool/check/model_check.h"), "sbtool/check");
  EXPECT_EQ(PlaceOf("sbtool/main.cpp"), "sbtool");
  EXPECT_EQ(IncludedPath("  #  include \"platform/dos/find_file.h\"  // x"),
            "platform/dos/find_file.h");
  EXPECT_EQ(IncludedPath("#include <vector>"), "");
}

// Every problem of the include rules below `root`: a line that includes from a place it may
// not, or a file in a place that has no rule. `root` is src/, tools/ or web/.
std::vector<std::string> IncludeProblems(const fs::path& root, int& includes_checked) {
  std::vector<std::string> problems;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    const std::string place = PlaceOf(relative);
    if (place.empty()) continue;
    const auto rule = kMayInclude.find(place);
    if (rule == kMayInclude.end()) {
      problems.push_back("no include rule for the place of " + relative);
      continue;
    }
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
      if (!allowed.contains(PlaceOf(included))) {
        problems.push_back(relative + ":" + std::to_string(number) + ": " + line);
      }
    }
  }
  return problems;
}

// The dependency arrows point one way only: a file that includes from a place it may not
// fails here, before the layers and rooms knot together.
TEST(LayerIncludesTest, NoFileIncludesFromAPlaceItMayNot) {
  for (const char* top : {"src", "tools", "web"}) {
    const fs::path root = fs::path(SOURCE_DIR) / top;
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int includes_checked = 0;
    for (const std::string& problem : IncludeProblems(root, includes_checked)) {
      ADD_FAILURE() << problem;
    }
    EXPECT_GT(includes_checked, 10) << root;
  }
}

// Every room of the platform and of sbtool has its rule, so a new folder cannot slip past
// the check.
TEST(LayerIncludesTest, EveryRoomHasARule) {
  const std::map<std::string, int> kRooms = {{"src/platform", 7}, {"tools/sbtool", 11}};
  for (const auto& [folder, count] : kRooms) {
    const fs::path parent = fs::path(SOURCE_DIR) / folder;
    int rooms = 0;
    for (const auto& entry : fs::directory_iterator(parent)) {
      if (!entry.is_directory()) continue;
      ++rooms;
      EXPECT_TRUE(
          kMayInclude.contains(parent.filename().string() + "/" + entry.path().filename().string()))
          << entry.path();
    }
    EXPECT_EQ(rooms, count) << folder;
  }
}

// Only main.cpp stands at sbtool's top; everything else is in a room.
TEST(LayerIncludesTest, SbtoolKeepsOnlyItsEntryAtTheTop) {
  for (const auto& entry : fs::directory_iterator(fs::path(SOURCE_DIR) / "tools" / "sbtool")) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "main.cpp" || name == "CMakeLists.txt") << name;
  }
}

}  // namespace
}  // namespace wire
