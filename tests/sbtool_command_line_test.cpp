/*
 * Checks the parts of sbtool's command line that its subcommands share: usage errors, help, and
 * output that cannot be written. Each test starts the real program and looks at the exit code and
 * at the two output streams separately, since errors belong on standard error and help on standard
 * output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace wire {
namespace {

// Takes the arguments by value because the program's path is put in front of them before they are
// moved into the command.
test::CommandResult Sbtool(std::vector<std::string> args) {
  args.insert(args.begin(), SBTOOL_EXE);
  test::Command command;
  command.argv = std::move(args);
  return test::Run(command);
}

TEST(SbtoolCommandLineTest, AUsageErrorNamesTheWrongTokenAndExitsWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the first line on standard error
  };
  // A suggestion is expected just for near misses: 'chek' gets one, 'frobnicate' does not. For
  // '--formt=json' the message names the option without its value.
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
           Case{{}, "sbtool: A subcommand is required"},
           Case{{"check"}, "sbtool: FILE is required"},
           Case{{"render", "-o", "a.png", "--frame", "0"},
                "sbtool: --frame: Value 0 not in range 1 to 1000000"},
       }) {
    const test::CommandResult run = Sbtool(c.args);
    EXPECT_EQ(run.exit_code, 2) << testing::PrintToString(c.args);
    // Only the first line is compared, so further help text may follow it. Without a line break
    // find gives npos and substr keeps the whole text.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.message);
    EXPECT_EQ(run.out, "");
  }
}

TEST(SbtoolCommandLineTest, HelpSubcommandIsTheSubcommandsHelp) {
  for (const std::string sub : {"check", "dump", "render", "explain"}) {
    const test::CommandResult help = Sbtool({"help", sub});
    EXPECT_EQ(help.exit_code, 0) << sub;
    // Comparing the two outputs avoids a copy of the help text here, and the search for "Usage:"
    // rules out two equal but empty ones.
    EXPECT_EQ(help.out, Sbtool({sub, "--help"}).out) << sub;
    EXPECT_NE(help.out.find("Usage:"), std::string::npos) << sub;
  }
  EXPECT_EQ(Sbtool({"help"}).out, Sbtool({"--help"}).out);
}

TEST(SbtoolCommandLineTest, HelpOrVersionThatCannotBeWrittenIsAFailure) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"--help"}, {"help", "import"}}) {
    test::Command command;
    command.argv = {SBTOOL_EXE};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    // On Linux /dev/full opens normally but fails each write with "no space left", so the program
    // must notice the failed write and not just a failed open.
    command.stdout_path = "/dev/full";
    const test::CommandResult run = test::Run(command);
    EXPECT_EQ(run.exit_code, 2) << args[0];
    EXPECT_EQ(run.err, "sbtool: cannot write standard output: No space left on device\n");
  }
}

}  // namespace
}  // namespace wire
