#include "demo/missing_models_note.h"

#include <gtest/gtest.h>

#include "project_info.h"
#include "test_support.h"

namespace wire {
namespace {

TEST(MissingModelsNoteTest, WithoutAnyOfTheFourNamesTheDirectoryAndWhereTheModelsAre) {
  test::TempDir dir;
  dir.Write("Other.SB", "Point       1         0         0         0\r\n");
  EXPECT_EQ(MissingModelsNote(dir.path(), "/opt/models"),
            "wiredemo: no model files (ThreeD.SB, Crystal.SB, AirPlane.SB, StarWars.SB) in " +
                dir.path().string() + "; the models are in /opt/models\n");
}

// A binary in a build tree has the file naming the source tree's models beside it; an
// installed one (or one whose file is empty) points at the installed folder.
TEST(ModelsHomeTest, TheFileBesideTheProgramOrTheInstalledFolder) {
  test::TempDir build;
  const std::filesystem::path program = build.Write("wiredemo", "");
  EXPECT_EQ(ModelsHome(program), kInstalledModelsDir);
  build.Write(kModelsHomeFileName, "");
  EXPECT_EQ(ModelsHome(program), kInstalledModelsDir);
  build.Write(kModelsHomeFileName, "/src/tree/models\n");
  EXPECT_EQ(ModelsHome(program), "/src/tree/models");
  EXPECT_EQ(ModelsHome(build.path() / "no-such-program"), kInstalledModelsDir);
}

TEST(MissingModelsNoteTest, TheCurrentDirectoryIsNamedAbsolute) {
  test::TempDir dir;
  test::ScopedCurrentDir inside(dir.path());
  EXPECT_NE(MissingModelsNote(".").find(" in " + dir.path().string() + ";"), std::string::npos);
}

TEST(MissingModelsNoteTest, AnyOneModelAsTheLoaderFindsItIsEnough) {
  for (const char* name : {"ThreeD.SB", "crystal.sb", "STARWARS.SB"}) {
    test::TempDir dir;
    dir.Write(name, "");
    EXPECT_EQ(MissingModelsNote(dir.path()), "") << name;
  }
}

}  // namespace
}  // namespace wire
