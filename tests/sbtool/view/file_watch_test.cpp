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

TEST(FileWatchTest, AFolderThatCannotBeWatchedSaysWhy) {
  FileWatch watch("/nonexistent-folder/Model.SB");
  EXPECT_FALSE(watch.Ok());
  EXPECT_FALSE(watch.Error().empty());
}

}  // namespace
}  // namespace sbtool
