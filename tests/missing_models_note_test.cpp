#include "demo/missing_models_note.h"

#include <gtest/gtest.h>

#include "project_info.h"
#include "test_support.h"

namespace wire {
namespace {

TEST(MissingModelsNoteTest, WithoutAnyOfTheFourNamesTheDirectoryAndTheInstalledModels) {
  test::TempDir dir;
  dir.Write("Other.SB", "Point       1         0         0         0\r\n");
  EXPECT_EQ(MissingModelsNote(dir.path()),
            "wiredemo: no model files (ThreeD.SB, Crystal.SB, AirPlane.SB, StarWars.SB) in " +
                dir.path().string() + "; the installed models are in " + kInstalledModelsDir +
                "\n");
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
