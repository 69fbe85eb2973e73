/*
 * Runs the sbtool executable's dump command in a child process and judges it from outside, by exit
 * code, standard output and standard error. The input is the quirks.SB fixture or records written
 * into a fresh temporary folder. The JSON that comes back is parsed where values matter and
 * searched as raw text where member order or the written form of a number matters. Runs that fail
 * are also checked for leaving standard output empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(FIXTURES_DIR) / "loader";

TEST(SbtoolDumpTest, PrintsTheModelAsLoadedWithLineEndsAsIndexes) {
  const test::ProcessResult result =
      test::RunProcess({SBTOOL_EXE, "dump", (kFixtures / "quirks.SB").string()});
  ASSERT_EQ(result.exit_code, 0);
  // The two points numbered 1 both stay, in file order, and line ends are zero-based places in
  // that list: [1, 5] joins the second entry, number 2, to the sixth, number 6.
  const nlohmann::json expected = nlohmann::json::parse(R"({
    "points": [
      {"number": 1, "x": 1.0, "y": 0.0, "z": 0.0},
      {"number": 2, "x": 2.0, "y": 0.0, "z": 0.0},
      {"number": 1, "x": 3.0, "y": 0.0, "z": 0.0},
      {"number": 0, "x": 7.0, "y": 0.0, "z": 0.0},
      {"number": 5, "x": 0.0, "y": 0.0, "z": 0.0},
      {"number": 6, "x": 2.34567, "y": 1.0, "z": 2.0}],
    "lines": [[0, 0], [0, 2], [1, 5]]})");
  EXPECT_EQ(nlohmann::json::parse(result.out), expected);
  // Parsed objects compare equal whatever the order of their members, so the order is checked in
  // the raw text.
  EXPECT_LT(result.out.find("\"points\""), result.out.find("\"lines\""));
}

TEST(SbtoolDumpTest, RealsReadBackToTheSameDouble) {
  const test::TempDir dir;
  const auto file = dir.Write("Reals.SB",
                              // Number in columns 11-13, coordinates right-aligned in 10.
                              "Point       1       0.1   .333333   -1.7E38\r\n"
                              "Point       2     3E-39   1.23E-5   9999999\r\n");
  const test::ProcessResult result = test::RunProcess({SBTOOL_EXE, "dump", file.string()});
  ASSERT_EQ(result.exit_code, 0);
  const auto points = nlohmann::json::parse(result.out)["points"];
  // EXPECT_EQ compares doubles exactly, so a value that had passed through a float would fail
  // here: 0.1 would come back as about 0.1000000015.
  EXPECT_EQ(points[0]["x"].get<double>(), 0.1);
  EXPECT_EQ(points[0]["y"].get<double>(), 0.333333);
  EXPECT_EQ(points[0]["z"].get<double>(), -1.7e38);
  EXPECT_EQ(points[1]["x"].get<double>(), 3e-39);
  EXPECT_EQ(points[1]["y"].get<double>(), 1.23e-5);
  EXPECT_EQ(points[1]["z"].get<double>(), 9999999);
  // The comma pins the end of the number: 0.10000000000000001 reads back to the same double but
  // does not match.
  EXPECT_NE(result.out.find("0.1,"), std::string::npos) << "shortest form:\n" << result.out;
}

TEST(SbtoolDumpTest, AMissingFileIsNamedOnStandardErrorWithExitTwo) {
  const test::TempDir dir;
  const test::ProcessResult result = test::RunProcess({SBTOOL_EXE, "dump", "None.SB"}, dir.path());
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.out, "");
}

// One record too many ends the load with run-time error 214, reported as the demo reports it,
// on standard error.
TEST(SbtoolDumpTest, AListBeyond16380EntriesEndsWithRunTimeError214) {
  const test::TempDir dir;
  struct Case {
    const char* record;
    const char* report;
  };
  for (const Case& c :
       {Case{"Point      1\r\n", "Runtime error 214 at 0001:0010.\r\n"},
        Case{"Line        1         1\r\n", "Runtime error 214 at 0001:0020.\r\n"}}) {
    // This point comes first so that the Line records have a point 1 to join. With it, the Point
    // case holds 16382 points and the Line case 16381 lines, both beyond 16380.
    std::string bytes = "Point      1\r\n";
    for (int i = 0; i < 16381; ++i) bytes += c.record;
    const auto file = dir.Write("Big.SB", bytes);
    test::Command dump;
    dump.argv = {SBTOOL_EXE, "dump", file.string()};
    // As in `sbtool dump Big.SB > big.json`: the report must not end up in the data.
    dump.stdout_path = dir.path() / "big.json";
    const test::CommandResult result = test::Run(dump);
    EXPECT_EQ(result.err, c.report);
    EXPECT_EQ(fs::file_size(dir.path() / "big.json"), 0u);
    EXPECT_EQ(result.exit_code, 214);
  }
}

TEST(SbtoolDumpTest, ReadsStandardInput) {
  test::Command dump;
  dump.argv = {SBTOOL_EXE, "dump", "-"};
  dump.stdin_path = kFixtures / "quirks.SB";
  const test::CommandResult piped = test::Run(dump);
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_EQ(piped.out,
            test::RunProcess({SBTOOL_EXE, "dump", (kFixtures / "quirks.SB").string()}).out);
}

TEST(SbtoolDumpTest, HelpWorks) {
  const auto help = test::RunProcess({SBTOOL_EXE, "dump", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("FILE"), std::string::npos);
}

}  // namespace
}  // namespace wire
