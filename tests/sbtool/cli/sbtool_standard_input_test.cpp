// Standard input is read up to a limit: a stream that never ends (/dev/zero) or a file far
// past any model is refused with the reason, in memory that does not grow with the input.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/dos/address_space.h"
#include "test_support.h"

namespace wire {
namespace {

// The documented limit, worked out apart from the code: 16 MiB.
constexpr std::size_t kLimitBytes = std::size_t{16} << 20;
const std::string kRefusal =
    "standard input holds more than 16 MiB, the most sbtool reads from it (a model at the "
    "lists' limits takes about 1 MiB); give the file by name instead";

const std::vector<std::vector<std::string>> kReaders = {
    {"check", "-"},
    {"check", "--format=json", "-"},
    {"check", "--format=sarif", "-"},
    {"dump", "-"},
    {"fmt", "-"},
    {"render", "-", "-o", "out.png"},
    {"check", "--stdin-filename=Pipe.SB", "-"},
};

// One byte past the limit is refused by every command that reads standard input, and exactly
// the limit is read as a model (blank lines: nothing to complain of).
TEST(SbtoolStandardInputTest, InputPastTheLimitIsRefusedWithTheReasonAndExitTwo) {
  const test::TempDir dir;
  const std::string line = std::string(61, ' ') + "\r\n";
  std::string at_limit;
  while (at_limit.size() + line.size() <= kLimitBytes) at_limit += line;
  at_limit.append(kLimitBytes - at_limit.size(), ' ');
  ASSERT_EQ(at_limit.size(), kLimitBytes);
  const auto at = dir.Write("at_limit.SB", at_limit);
  const auto past = dir.Write("past_limit.SB", at_limit + " ");
  for (const std::vector<std::string>& args : kReaders) {
    SCOPED_TRACE(args.front() + " " + args[1]);
    const test::CommandResult refused = test::Sbtool(args, dir.path(), past);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE((refused.out + refused.err).find(kRefusal), std::string::npos) << refused.err;
    const test::CommandResult read = test::Sbtool(args, dir.path(), at);
    EXPECT_EQ((read.out + read.err).find(kRefusal), std::string::npos);
    EXPECT_LE(read.exit_code, 1) << read.err;
  }
}

// A stream with no end is read only up to the limit: in release builds under an address
// space of 512 MiB (a read of all of it would end in run-time error 203 instead); the
// sanitizers' shadow memory needs more address space than any limit lets through.
TEST(SbtoolStandardInputTest, AStreamWithNoEndIsRefusedAtTheLimit) {
  const test::TempDir dir;
  for (const std::vector<std::string>& args : kReaders) {
    SCOPED_TRACE(args.front() + " " + args[1]);
    test::Command command = test::SbtoolCommand(args, dir.path());
    command.stdin_path = "/dev/zero";
    if (kAddressSpaceLimitable) command.address_space_limit_bytes = std::size_t{512} << 20;
    const test::CommandResult result = test::Run(command);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE((result.out + result.err).find(kRefusal), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace wire
