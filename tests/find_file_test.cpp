/*
 * Fills temporary folders with names that differ in case or in kind and checks which one FindFile
 * returns, an empty result meaning that nothing fits. The folder must lie on a case-sensitive file
 * system, or the differently cased names would be one file.
 */
#include "platform/dos/find_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

TEST(FindFileTest, PrefersTheExactNameThenTheFirstCaseInsensitiveMatchInByteOrder) {
  const test::TempDir dir;
  dir.Write("threed.sb", "");
  dir.Write("THREED.SB", "");
  dir.Write("ThreeD.sb", "");
  EXPECT_EQ(FindFile(dir.path(), "threed.sb"), "threed.sb");
  // "ThreeD.sb" is no exact match either, and it loses to "THREED.SB" at the second byte, where
  // 'H' sorts before 'h'.
  EXPECT_EQ(FindFile(dir.path(), "ThreeD.SB"), "THREED.SB") << "'T' sorts before 't'";
  EXPECT_EQ(FindFile(dir.path(), "Crystal.SB"), "");
  EXPECT_EQ(FindFile(dir.path(), ""), "");
}

TEST(FindFileTest, AcceptsRegularFilesAndLinksToThemOnly) {
  const test::TempDir dir;
  fs::create_directory(dir.path() / "CRYSTAL.SB");
  dir.Write("crystal.SB", "");
  ASSERT_EQ(::mkfifo((dir.path() / "Fifo.SB").c_str(), 0600), 0);
  fs::create_directory(dir.path() / "Dir.SB");
  fs::create_symlink(dir.path() / "crystal.SB", dir.path() / "Link.SB");
  fs::create_symlink(dir.path() / "gone", dir.path() / "Dangling.SB");
  // "CRYSTAL.SB" would come first in byte order.
  EXPECT_EQ(FindFile(dir.path(), "Crystal.SB"), "crystal.SB") << "the directory is passed over";
  EXPECT_EQ(FindFile(dir.path(), "Fifo.SB"), "");
  EXPECT_EQ(FindFile(dir.path(), "Dir.SB"), "");
  EXPECT_EQ(FindFile(dir.path(), "link.sb"), "Link.SB");
  EXPECT_EQ(FindFile(dir.path(), "Dangling.SB"), "");
}

TEST(FindFileTest, LooksInTheGivenDirectoryOnly) {
  const test::TempDir dir;
  fs::create_directory(dir.path() / "sub");
  dir.Write("sub/Deep.SB", "");
  EXPECT_EQ(FindFile(dir.path(), "Deep.SB"), "");
  EXPECT_EQ(FindFile(dir.path(), "sub/Deep.SB"), "");
  // A missing folder gives the empty result, not an exception.
  EXPECT_EQ(FindFile(dir.path() / "missing", "Deep.SB"), "");
}

}  // namespace
}  // namespace wire
