/*
 * Runs the built sbtool as a child process in a fresh folder and judges fmt by its exit code, its
 * standard output and the bytes left in the file. Exit code 0 means done or nothing to change, 1
 * that --check or --diff found a change, and 2 that reading, formatting or writing failed. The two
 * constants are the same model before and after formatting.
 */
#include <gtest/gtest.h>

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
  // The redirection is the shell's work, so this run goes through /bin/sh to get the file as
  // standard input.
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
  // Done.SB is named first and must not show in the output: only a file that would change is told.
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
  // The mode set above, 0640, must outlast the rewrite; the mask compares the permission bits
  // alone.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
}

TEST(SbtoolFmtTest, AValueThatCannotBeWrittenWritesNothing) {
  const test::TempDir dir;
  const std::string bad = "Point 1 1 2 3\r\nPoint 1000 1 2 3\r\n";
  const fs::path file = dir.Write("Bad.SB", bad);
  // The number 1000 does not fit its 3 columns, so the first record, good in itself, is held back
  // too. The argument -- only ends the options, which makes the third run a plain fmt to standard
  // output.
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
  // /dev/full can be opened, but a write to it fails for want of space, so the exit code shows
  // whether the program notices that its output was lost.
  const auto full = RunProcess(
      {"/bin/sh", "-c", std::string(SBTOOL_EXE) + " fmt Loose.SB > /dev/full"}, dir.path());
  EXPECT_EQ(full.exit_code, 2);
  EXPECT_EQ(RunProcess({SBTOOL_EXE, "fmt", "None.SB"}, dir.path()).exit_code, 2);
  EXPECT_EQ(RunProcess({SBTOOL_EXE, "fmt", "."}, dir.path()).exit_code, 2);
  EXPECT_NE(RunProcess({SBTOOL_EXE, "fmt", "-i", "-"}, dir.path()).exit_code, 0);
}

TEST(SbtoolFmtTest, DiffShowsTheChangeAndWritesNothing) {
  const test::TempDir dir;
  // The lines end with the pair already, which keeps the title as an unchanged context line. Each
  // side of the hunk then has three lines, the title and two records, hence 1,3 twice.
  const fs::path file = dir.Write("Loose.SB", "Title\r\nPoint 1 1 2 3\r\nLine 1 1\r\n");
  dir.Write("Done.SB", kFormatted);
  const auto diff = RunProcess({SBTOOL_EXE, "fmt", "--diff", "Loose.SB", "Done.SB"}, dir.path());
  EXPECT_EQ(diff.exit_code, 1);
  EXPECT_EQ(diff.out,
            "--- Loose.SB\n+++ Loose.SB\n@@ -1,3 +1,3 @@\n"
            " Title\r\n"
            "-Point 1 1 2 3\r\n"
            "-Line 1 1\r\n"
            "+Point       1         1         2         3\r\n"
            "+Line         1        1\r\n");
  EXPECT_EQ(ReadBytes(file), "Title\r\nPoint 1 1 2 3\r\nLine 1 1\r\n");
  const auto done = RunProcess({SBTOOL_EXE, "fmt", "--diff", "Done.SB"}, dir.path());
  EXPECT_EQ(done.exit_code, 0);
  EXPECT_EQ(done.out, "");
  EXPECT_NE(RunProcess({SBTOOL_EXE, "fmt", "--diff", "-i", "Done.SB"}, dir.path()).exit_code, 0);
}

}  // namespace
}  // namespace wire
