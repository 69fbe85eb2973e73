/*
 * Checks AdoptDroppedModel, which puts a staged file into the demo directory under the name it was
 * dropped with. The name decides the outcome: the file replaces scene models whose names match
 * apart from case, stands alone under a new name, or is refused with nothing changed. Each test
 * starts from two spellings of one scene model and a second model as a bystander.
 */
#include "demo/dropped_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

class DroppedModelTest : public testing::Test {
 protected:
  // Two names differing only in case must coexist here, which needs a case-sensitive file system.
  DroppedModelTest() {
    fs::create_directory(Demo());
    dir_.Write("demo/ThreeD.SB", "bundled");
    dir_.Write("demo/threed.sb", "an older drop");
    dir_.Write("demo/Crystal.SB", "bundled");
  }
  fs::path Demo() const { return dir_.path() / "demo"; }
  fs::path Stage(const std::string& bytes) const { return dir_.Write("staged", bytes); }

  test::TempDir dir_;
};

TEST_F(DroppedModelTest, ReplacesEveryNamesakeOfASceneModelWhateverItsCase) {
  EXPECT_EQ(AdoptDroppedModel(Demo(), Stage("new"), "THREED.sb"), DroppedModelUse::kSceneModel);
  EXPECT_EQ(Entries(Demo()), (std::set<std::string>{"Crystal.SB", "THREED.sb"}));
  EXPECT_EQ(Contents(Demo() / "THREED.sb"), "new");
  EXPECT_FALSE(fs::exists(dir_.path() / "staged"));
}

TEST_F(DroppedModelTest, ANameOfNoSceneModelIsShownAlone) {
  for (const char* name : {"Mine.SB", "ThreeD.SB.txt", "Three D.SB", "ThreeD"}) {
    EXPECT_EQ(AdoptDroppedModel(Demo(), Stage(name), name), DroppedModelUse::kSingleModel) << name;
    EXPECT_EQ(Contents(Demo() / name), name);
  }
  EXPECT_EQ(Contents(Demo() / "ThreeD.SB"), "bundled");
}

TEST_F(DroppedModelTest, RefusesNamesThatAreNoFileInTheDirectory) {
  // The count 10 keeps the text past the embedded NUL; without it the string would end at "Three".
  for (const std::string& name :
       {std::string(), std::string("."), std::string(".."), std::string("../ThreeD.SB"),
        std::string("sub/ThreeD.SB"), std::string("Three\0D.SB", 10)}) {
    EXPECT_EQ(AdoptDroppedModel(Demo(), Stage("x"), name), DroppedModelUse::kRefused) << name;
  }
  EXPECT_EQ(Entries(Demo()), (std::set<std::string>{"Crystal.SB", "ThreeD.SB", "threed.sb"}));
  // Listing the parent shows that "../ThreeD.SB" wrote nothing outside the demo directory and that
  // a refused file stays staged.
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"demo", "staged"}));
}

}  // namespace
}  // namespace wire
