#include "demo/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "project_info.h"

namespace wire {
namespace {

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

TEST(CommandLineTest, TextsNameTheVersionAndTheInstalledModels) {
  EXPECT_EQ(DemoVersionText(), std::string("wiredemo ") + kProjectVersion + "\n");
  EXPECT_TRUE(DemoHelpText().starts_with("Usage: wiredemo [--help | --version]\n"));
  EXPECT_NE(DemoHelpText().find(kInstalledModelsDir), std::string::npos);
}

TEST(CommandLineTest, HelpNamesTheKeysThatDoNotEndTheDemoWithin80Columns) {
  const std::string help = DemoHelpText();
  for (const char* key : {"Pause", "Ctrl-Num Lock", "Print Screen", "Scroll Lock"}) {
    EXPECT_NE(help.find(key), std::string::npos) << key;
  }
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace wire
