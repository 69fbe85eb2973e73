/*
 * Pins down what a program edge does with the outcome of the body it runs. A returned number comes
 * back unchanged with no report; a RunError or std::bad_alloc becomes one line on a file
 * descriptor and an exit code; a std::logic_error goes on to the caller. AtEdge hands
 * AtProgramEdge the write end of a pipe, then reads the report back for the tests to compare.
 */
#include "platform/dos/runtime_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace wire {
namespace {

// Reports print the high half before the colon: this site shows as 0005:0020.
constexpr ErrorSite kEdgeSite{0x0005'0020};

struct EdgeRun {
  int exit_code = -1;
  std::string report;
};

// `body` at an edge whose report goes to a pipe.
EdgeRun AtEdge(const std::function<int()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  EdgeRun run;
  // Nothing reads until the body has ended, so a report must fit in the pipe's buffer. The write
  // end has to be closed before the loop, or the last read would block instead of returning 0.
  run.exit_code = AtProgramEdge(fds[1], kEdgeSite, body);
  ::close(fds[1]);
  char buffer[256];
  for (ssize_t n = 0; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    run.report.append(buffer, n);
  ::close(fds[0]);
  return run;
}

TEST(ProgramEdgeTest, ReportsWhatIsThrownAndEndsWithItsNumber) {
  struct Case {
    const char* what;
    std::function<int()> body;
    int exit_code;
    const char* report;
  };
  for (const Case& c : {
           Case{"nothing thrown", [] { return 7; }, 7, ""},
           Case{"a run-time error", []() -> int { throw RunError(205, ErrorSite{0x0003'0020}); },
                205, "Runtime error 205 at 0003:0020.\r\n"},
           Case{"a small number, wide sites",
                []() -> int { throw RunError(5, ErrorSite{0xABCD'00EF}); }, 5,
                "Runtime error 005 at ABCD:00EF.\r\n"},
           Case{"memory that ran out, at the edge's site", []() -> int { throw std::bad_alloc(); },
                203, "Runtime error 203 at 0005:0020.\r\n"},
       }) {
    const EdgeRun run = AtEdge(c.body);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(run.report, c.report) << c.what;
  }
}

// Only run-time errors and memory are the edge's; any other exception is a fault it must not
// hide behind a report.
TEST(ProgramEdgeTest, LetsOtherExceptionsPass) {
  EXPECT_THROW(AtEdge([]() -> int { throw std::logic_error("fault"); }), std::logic_error);
}

}  // namespace
}  // namespace wire
