/*
 * Checks how the demo's arguments become a request (run, help or version) and a choice of window,
 * and what the help and version texts say. The parsers are fed tables of argument lists. The
 * screensaver's variable is passed in as a plain parameter, so no case depends on the environment
 * the tests run in.
 */
#include "demo/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/dos/machine_keys.h"
#include "project_info.h"

namespace wire {
namespace {

// `args` has no program name in front: {"--help"} alone must give kHelp, so the first element
// already counts.
struct RequestCase {
  std::vector<const char*> args;
  DemoRequest expected;
};

TEST(CommandLineTest, OnlyHelpAndVersionDoAnythingAndTheFirstCounts) {
  const RequestCase cases[] = {
      {{}, DemoRequest::kRun},
      {{"anything", "-x", "ThreeD.SB"}, DemoRequest::kRun},
      {{"--help"}, DemoRequest::kHelp},
      {{"--version"}, DemoRequest::kVersion},
      {{"ignored", "--version", "--help"}, DemoRequest::kVersion},
      {{"--help", "--version"}, DemoRequest::kHelp},
      // Only the whole words: no abbreviations, no short forms, no values.
      {{"--vers", "-h", "-v", "--help=1", "help"}, DemoRequest::kRun},
  };
  for (const RequestCase& c : cases) {
    EXPECT_EQ(ParseDemoRequest(c.args), c.expected) << ::testing::PrintToString(c.args);
  }
}

// A null `screensaver_window` stands for an unset variable, as distinct from an empty one. `id` is
// nonzero only in the kGiven cases.
struct WindowCase {
  std::vector<const char*> args;
  const char* screensaver_window;
  DemoWindow::Kind kind;
  unsigned long id;
};

TEST(CommandLineTest, AScreensaverGivesTheWindowByIdOrAsItsOwnOrTheRoot) {
  using Kind = DemoWindow::Kind;
  // Ids are read as decimal or as hex after 0x or 0X: 4194314 and 0x40000a are the same window.
  // The variable matters only together with --root, so the second case keeps the demo's own window
  // although one is named.
  const WindowCase cases[] = {
      {{}, nullptr, Kind::kOwn, 0},
      {{"anything", "ThreeD.SB"}, "0x400001", Kind::kOwn, 0},
      {{"--window-id", "0x40000a"}, nullptr, Kind::kGiven, 0x40000A},
      {{"-window-id", "4194314"}, nullptr, Kind::kGiven, 4194314},
      {{"--window-id", "0X1f"}, nullptr, Kind::kGiven, 31},
      // --root is the screensaver's window where it names one, else the root window.
      {{"--root"}, nullptr, Kind::kRoot, 0},
      {{"-root"}, "", Kind::kRoot, 0},
      {{"--root"}, "0x200003", Kind::kGiven, 0x200003},
      // The first of the two counts.
      {{"--root", "--window-id", "5"}, nullptr, Kind::kRoot, 0},
      {{"--window-id", "5", "--root"}, "0x9", Kind::kGiven, 5},
      // What is no window id is refused, never taken as some other window.
      {{"--window-id"}, nullptr, Kind::kInvalid, 0},
      {{"--window-id", "window"}, nullptr, Kind::kInvalid, 0},
      {{"--window-id", "0x"}, nullptr, Kind::kInvalid, 0},
      {{"--window-id", "12abc"}, nullptr, Kind::kInvalid, 0},
      {{"--window-id", "-3"}, nullptr, Kind::kInvalid, 0},
      {{"--window-id", "0"}, nullptr, Kind::kInvalid, 0},
      {{"--window-id", "99999999999999999999999"}, nullptr, Kind::kInvalid, 0},
      {{"--root"}, "0xZZ", Kind::kInvalid, 0},
  };
  for (const WindowCase& c : cases) {
    const DemoWindow window = ParseDemoWindow(c.args, c.screensaver_window);
    // The null check is needed because appending a null pointer to a std::string is undefined.
    const std::string label = ::testing::PrintToString(c.args) + " XSCREENSAVER_WINDOW=" +
                              (c.screensaver_window ? c.screensaver_window : "(unset)");
    EXPECT_EQ(window.kind, c.kind) << label;
    EXPECT_EQ(window.id, c.id) << label;
  }
  // The refused text is kept as it was typed.
  EXPECT_EQ(ParseDemoWindow(std::vector<const char*>{"--window-id", "12abc"}, nullptr).invalid,
            "12abc");
}

TEST(CommandLineTest, TextsNameTheVersionAndWhereTheProgramsModelsAre) {
  EXPECT_EQ(DemoVersionText(), std::string("wiredemo ") + kProjectVersion + "\n");
  EXPECT_TRUE(DemoHelpText().starts_with("Usage: wiredemo [--help | --version]\n"));
  EXPECT_NE(DemoHelpText(kInstalledModelsDir).find(kInstalledModelsDir), std::string::npos);
  // The newline before and the full stop and newline after make the folder stand on a line of its
  // own.
  EXPECT_NE(DemoHelpText("/src/tree/models").find("\n/src/tree/models.\n"), std::string::npos);
}

// The help and the manual name every key of the one table of them.
TEST(CommandLineTest, HelpAndManualNameTheKeysThatDoNotEndTheDemoHelpWithin80Columns) {
  const std::string help = DemoHelpText();
  std::ifstream manual_file(std::filesystem::path(SOURCE_DIR) / "data/man/wiredemo.6.scd");
  const std::string manual(std::istreambuf_iterator<char>(manual_file), {});
  // A manual that cannot be opened reads as empty; stopping here avoids one misleading failure for
  // each key.
  ASSERT_FALSE(manual.empty());
  for (const MachineKeyPress& press : MachineKeyPresses()) {
    EXPECT_NE(help.find(press.label), std::string::npos) << press.label;
    EXPECT_NE(manual.find(press.label), std::string::npos) << press.label;
  }
  std::istringstream lines(help);
  // getline drops the line end, so a line of exactly 80 bytes passes.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace wire
