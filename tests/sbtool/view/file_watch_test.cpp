#include "sbtool/view/file_watch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace sbtool {
namespace {

using wire::test::TempDir;

// Every way an editor saves is seen; other files of the folder are not.
TEST(FileWatchTest, SeesWritesRenamesAndRemovalsOfItsFileOnly) {
  TempDir dir;
  const std::filesystem::path file = dir.Write("Model.SB", "one");
  FileWatch watch(file);
  ASSERT_TRUE(watch.Ok()) << watch.Error();
  EXPECT_FALSE(watch.TakeChange());

  dir.Write("Model.SB", "written in place");
  EXPECT_TRUE(watch.TakeChange());
  EXPECT_FALSE(watch.TakeChange());

  dir.Write("Other.SB", "another file");
  dir.Write(".Model.SB.swp", "an editor's own");
  EXPECT_FALSE(watch.TakeChange());

  std::filesystem::rename(dir.Write("Model.SB.new", "renamed over"), file);
  EXPECT_TRUE(watch.TakeChange());

  std::filesystem::remove(file);
  EXPECT_TRUE(watch.TakeChange());
}

// A model that is a link into another folder is saved there: that file is watched too, and
// the one it points to after the link is pointed elsewhere.
TEST(FileWatchTest, SeesSavesOfTheFileALinkPointsTo) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "work");
  std::filesystem::create_directory(dir.path() / "other");
  const std::filesystem::path target = dir.Write("work/Real.SB", "one");
  const std::filesystem::path link = dir.path() / "Model.SB";
  std::filesystem::create_symlink("work/Real.SB", link);
  FileWatch watch(link);
  ASSERT_TRUE(watch.Ok()) << watch.Error();
  EXPECT_FALSE(watch.TakeChange());

  dir.Write("work/Real.SB", "written in place");
  EXPECT_TRUE(watch.TakeChange());
  std::filesystem::rename(dir.Write("work/Real.SB.new", "renamed over"), target);
  EXPECT_TRUE(watch.TakeChange());
  dir.Write("work/Other.SB", "another file beside it");
  EXPECT_FALSE(watch.TakeChange());

  // Pointed elsewhere: the new target counts, the old one no more.
  dir.Write("other/Real.SB", "two");
  std::filesystem::create_symlink("other/Real.SB", dir.path() / "Model.SB.new");
  std::filesystem::rename(dir.path() / "Model.SB.new", link);
  EXPECT_TRUE(watch.TakeChange());
  dir.Write("work/Real.SB", "the old target");
  EXPECT_FALSE(watch.TakeChange());
  dir.Write("other/Real.SB", "the new target");
  EXPECT_TRUE(watch.TakeChange());
}

TEST(FileWatchTest, AFolderThatCannotBeWatchedSaysWhy) {
  FileWatch watch("/nonexistent-folder/Model.SB");
  EXPECT_FALSE(watch.Ok());
  EXPECT_FALSE(watch.Error().empty());
}

}  // namespace
}  // namespace sbtool
