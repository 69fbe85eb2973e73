#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;
using test::RunProcess;

constexpr char kLoose[] = "Point 1 1 2 3\nLine 1 1\n";
constexpr char kFormatted[] =
    "Point       1         1         2         3\r\nLine         1        1\r\n";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SbtoolFmtTest, WritesToStandardOutputAndLeavesTheFileAlone) {
  const test::TempDir dir;
  const fs::path file = dir.Write("Loose.SB", kLoose);
  const auto result = RunProcess({SBTOOL_EXE, "fmt", "Loose.SB"}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, kFormatted);
  EXPECT_EQ(ReadBytes(file), kLoose);
  const auto piped =
      RunProcess({"/bin/sh", "-c", std::string(SBTOOL_EXE) + " fmt - < Loose.SB"}, dir.path());
  EXPECT_EQ(piped.out, kFormatted);
}

TEST(SbtoolFmtTest, CheckTellsWhetherAFileWouldChange) {
  const test::TempDir dir;
  dir.Write("Loose.SB", kLoose);
  dir.Write("Done.SB", kFormatted);
  const auto done = RunProcess({SBTOOL_EXE, "fmt", "--check", "Done.SB"}, dir.path());
  EXPECT_EQ(done.exit_code, 0);
  EXPECT_EQ(done.out, "");
  const auto loose = RunProcess({SBTOOL_EXE, "fmt", "--check", "Done.SB", "Loose.SB"}, dir.path());
  EXPECT_EQ(loose.exit_code, 1);
  EXPECT_EQ(loose.out, "Loose.SB: would be reformatted\n");
  EXPECT_EQ(ReadBytes(dir.path() / "Loose.SB"), kLoose);
}

TEST(SbtoolFmtTest, InPlaceRewritesTheFileKeepingItsMode) {
  const test::TempDir dir;
  const fs::path file = dir.Write("Loose.SB", kLoose);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const auto result = RunProcess({SBTOOL_EXE, "fmt", "-i", "Loose.SB"}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadBytes(file), kFormatted);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
}

TEST(SbtoolFmtTest, AValueThatCannotBeWrittenWritesNothing) {
  const test::TempDir dir;
  const std::string bad = "Point 1 1 2 3\r\nPoint 1000 1 2 3\r\n";
  const fs::path file = dir.Write("Bad.SB", bad);
  for (const char* mode : {"-i", "--check", "--"}) {
    const auto result = RunProcess({SBTOOL_EXE, "fmt", mode, "Bad.SB"}, dir.path());
    EXPECT_EQ(result.exit_code, 2) << mode;
    EXPECT_EQ(result.out, "") << mode;
    EXPECT_EQ(ReadBytes(file), bad) << mode;
  }
}

TEST(SbtoolFmtTest, AFailedWriteOrReadIsAnError) {
  const test::TempDir dir;
  dir.Write("Loose.SB", kLoose);
  const auto full = RunProcess(
      {"/bin/sh", "-c", std::string(SBTOOL_EXE) + " fmt Loose.SB > /dev/full"}, dir.path());
  EXPECT_EQ(full.exit_code, 2);
  EXPECT_EQ(RunProcess({SBTOOL_EXE, "fmt", "None.SB"}, dir.path()).exit_code, 2);
  EXPECT_EQ(RunProcess({SBTOOL_EXE, "fmt", "."}, dir.path()).exit_code, 2);
  EXPECT_NE(RunProcess({SBTOOL_EXE, "fmt", "-i", "-"}, dir.path()).exit_code, 0);
}

TEST(SbtoolFmtTest, InPlaceLeavesAReadOnlyOrHardLinkedFileAloneWithoutForce) {
  // Given files whose rewriting by a rename would go unnoticed: one nobody may write (which
  // the superuser running the tests could), and one with a second hard link.
  const test::TempDir dir;
  const fs::path read_only = dir.Write("Locked.SB", kLoose);
  fs::permissions(read_only, fs::perms::owner_read | fs::perms::group_read);
  const fs::path linked = dir.Write("Linked.SB", kLoose);
  fs::create_hard_link(linked, dir.path() / "Other.SB");
  struct Case {
    const char* file;
    std::string refusal;
  };
  for (const Case& c : {Case{"Locked.SB", "will not replace Locked.SB: it is read-only"},
                        Case{"Linked.SB", "will not replace Linked.SB: it has 2 hard links"}}) {
    SCOPED_TRACE(c.file);
    test::Command command;
    command.argv = {SBTOOL_EXE, "fmt", "-i", c.file};
    command.dir = dir.path();
    const test::CommandResult refused = test::Run(command);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.err.find("sbtool fmt: " + c.refusal), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadBytes(dir.path() / c.file), kLoose);
    // Asked to, it rewrites the file; the other link keeps the old text.
    command.argv.push_back("--force");
    EXPECT_EQ(test::Run(command).exit_code, 0);
    EXPECT_EQ(ReadBytes(dir.path() / c.file), kFormatted);
  }
  EXPECT_EQ(ReadBytes(dir.path() / "Other.SB"), kLoose);
}

TEST(SbtoolFmtTest, InPlaceDoesNotQuietlyGiveAnotherUsersFileToItsWriter) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs the superuser";
  // Given a shared folder and a file of the superuser's that anyone may write, when another
  // user formats it in place, then it stays the superuser's file and unchanged.
  const test::TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  const fs::path file = dir.Write("Shared.SB", kLoose);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read |
                            fs::perms::others_write);
  test::Command command;
  command.argv = {"/usr/bin/setpriv",
                  "--reuid=65534",
                  "--regid=65534",
                  "--clear-groups",
                  SBTOOL_EXE,
                  "fmt",
                  "-i",
                  "Shared.SB"};
  command.dir = dir.path();
  const test::CommandResult refused = test::Run(command);
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("will not replace Shared.SB: it belongs to another user"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(ReadBytes(file), kLoose);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
}

}  // namespace
}  // namespace wire
