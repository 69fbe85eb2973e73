#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace wire {
namespace {

using test::Sbtool;

TEST(SbtoolCommandLineTest, AUsageErrorNamesTheWrongTokenAndExitsWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the first line on standard error
  };
  for (const Case& c : {
           Case{{"chek", "x.SB"}, "sbtool: unknown subcommand 'chek'; did you mean 'check'?"},
           Case{{"rendr"}, "sbtool: unknown subcommand 'rendr'; did you mean 'render'?"},
           Case{{"frobnicate"}, "sbtool: unknown subcommand 'frobnicate'"},
           Case{{"check", "--formt=json", "x.SB"},
                "sbtool check: unknown option '--formt'; did you mean '--format'?"},
           // Taken for a value, the misspelt option would hide behind "no such file: 3".
           Case{{"render", "--frmes", "3", "-o", "a.gif"},
                "sbtool render: unknown option '--frmes'; did you mean '--frames'?"},
           Case{{"--bogus"}, "sbtool: unknown option '--bogus'"},
           Case{{"help", "dumb"}, "sbtool: unknown subcommand 'dumb'; did you mean 'dump'?"},
           Case{{}, "sbtool: a subcommand is required ('sbtool help' lists them)"},
           Case{{"check"}, "sbtool check: FILE is required"},
           Case{{"render", "-o", "a.png", "--frame", "0"},
                "sbtool render: --frame: '0' is not a whole number from 1 to 1000000"},
           Case{{"render", "-o", "a.png", "--scale", "2x"},
                "sbtool render: --scale: '2x' is not a whole number from 1 to 8"},
           Case{{"render", "-o", "a.png", "--frame"}, "sbtool render: --frame needs a value"},
           // A choice is one of its names, never the number behind it.
           Case{{"check", "--format", "xml", "x.SB"},
                "sbtool check: --format: 'xml' is not human, json or sarif"},
           Case{{"check", "--format", "1", "x.SB"},
                "sbtool check: --format: '1' is not human, json or sarif"},
           Case{{"render", "--format", "0", "-o", "-"},
                "sbtool render: --format: '0' is not png, gif or svg"},
           Case{{"import", SBTOOL_EXE, "--up", "1", "-o", "A.SB"},
                "sbtool import: --up: '1' is not y or z"},
           Case{{"render", "-o", "a.bmp"},
                "sbtool render: --output: the output must be a .png, .gif or .svg file, or - "
                "with --format"},
       }) {
    const test::CommandResult run = Sbtool(c.args);
    EXPECT_EQ(run.exit_code, 2) << testing::PrintToString(c.args);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.message);
    EXPECT_EQ(run.out, "");
  }
}

TEST(SbtoolCommandLineTest, HelpSubcommandIsTheSubcommandsHelp) {
  for (const std::string sub : {"check", "dump", "render", "explain"}) {
    const test::CommandResult help = Sbtool({"help", sub});
    EXPECT_EQ(help.exit_code, 0) << sub;
    EXPECT_EQ(help.out, Sbtool({sub, "--help"}).out) << sub;
    EXPECT_NE(help.out.find("Usage:"), std::string::npos) << sub;
  }
  EXPECT_EQ(Sbtool({"help"}).out, Sbtool({"--help"}).out);
}

TEST(SbtoolCommandLineTest, HelpOrVersionThatCannotBeWrittenIsAFailure) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"--help"}, {"help", "import"}}) {
    test::Command command = test::SbtoolCommand(args);
    command.stdout_path = "/dev/full";
    const test::CommandResult run = test::Run(command);
    EXPECT_EQ(run.exit_code, 2) << args[0];
    EXPECT_EQ(run.err, "sbtool: cannot write standard output: No space left on device\n");
  }
}

// Help begins with how to call the command, by its name rather than the path it was started
// by, and fits a terminal of 80 columns; the closing notes keep their own line ends, so none of
// them may be long enough to leave a word or two broken off onto a line of their own.
TEST(SbtoolCommandLineTest, HelpStartsWithTheUsageAndFitsEightyColumns) {
  for (const std::string sub :
       {"", "check", "dump", "render", "fmt", "import", "explain", "view", "lsp", "export"}) {
    const test::CommandResult help = Sbtool({"help", sub});
    EXPECT_TRUE(help.out.starts_with("Usage: sbtool " + sub)) << help.out;
    std::istringstream lines(help.out);
    bool in_notes = false;
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 80U) << sub << ": " << line;
      // The notes follow the last blank line.
      if (line.empty()) in_notes = help.out.find("\n\n", lines.tellg()) == std::string::npos;
      const bool short_fragment = in_notes && !line.empty() && line.size() < 20 && line[0] != ' ' &&
                                  !line.ends_with('.') && !line.ends_with(':');
      EXPECT_FALSE(short_fragment) << sub << ": " << line;
    }
  }
}

}  // namespace
}  // namespace wire
