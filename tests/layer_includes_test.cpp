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

// The layers a layer's files may include from: demo -> model -> platform, and demo -> platform.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform", {"platform"}},
    {"model", {"model", "platform"}},
    {"demo", {"demo", "model", "platform"}},
};

// The folder a project include names, as in `#include "model/wire_model.h"`; empty for any
// other line.
std::string IncludedLayer(std::string_view line) {
  const std::size_t hash = line.find_first_not_of(" \t");
  if (hash == std::string_view::npos || line[hash] != '#') return {};
  line.remove_prefix(hash + 1);
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  if (!line.starts_with("include")) return {};
  const std::size_t open = line.find('"');
  const std::size_t slash = line.find('/', open);
  if (open == std::string_view::npos || slash == std::string_view::npos) return {};
  return std::string(line.substr(open + 1, slash - open - 1));
}

// The dependency arrows point one way only: a file that includes from a layer above its own
// fails here, before the layers knot together.
TEST(LayerIncludesTest, NoLayerIncludesFromALayerAboveIt) {
  const fs::path src = fs::path(MODELS_DIR).parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  int includes_checked = 0;
  for (const auto& [layer, allowed] : kMayInclude) {
    ASSERT_TRUE(fs::is_directory(src / layer)) << layer;
    for (const auto& entry : fs::recursive_directory_iterator(src / layer)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream file(entry.path());
      std::string line;
      for (int number = 1; std::getline(file, line); ++number) {
        const std::string included = IncludedLayer(line);
        if (included.empty()) continue;
        ++includes_checked;
        EXPECT_TRUE(allowed.contains(included))
            << entry.path().string() << ":" << number << ": " << line;
      }
    }
  }
  EXPECT_GT(includes_checked, 0);
}

}  // namespace
}  // namespace wire
