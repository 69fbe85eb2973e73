#pragma once

#include <unistd.h>

#include <utility>

#include "platform/dos/runtime_error.h"

namespace sbtool {

namespace error_site {

// Where sbtool reports memory that ran out outside the sites the model and the platform name
// (the lists, the reader): unit 0006, one site per subcommand, and one for the command line.
inline constexpr wire::ErrorSite kCommandLine{0x0006'0000};
inline constexpr wire::ErrorSite kDump{0x0006'0010};
inline constexpr wire::ErrorSite kCheck{0x0006'0020};
inline constexpr wire::ErrorSite kRender{0x0006'0030};
inline constexpr wire::ErrorSite kFmt{0x0006'0040};
inline constexpr wire::ErrorSite kImport{0x0006'0050};
inline constexpr wire::ErrorSite kExplain{0x0006'0060};
inline constexpr wire::ErrorSite kView{0x0006'0070};
inline constexpr wire::ErrorSite kExport{0x0006'0080};
inline constexpr wire::ErrorSite kLsp{0x0006'0090};
// Memory that ran out where no exception can pass, on the way to an edge (see below).
inline constexpr wire::ErrorSite kNoWayOut{0x0006'00F0};

}  // namespace error_site

// A subcommand's edge: returns the exit status `body` returns or, after a run-time error, the
// demo's report on standard error (standard output carries only what was asked for) and the
// error's number.
template <typename Body>
int AtCommandEdge(wire::ErrorSite out_of_memory_site, Body&& body) {
  return wire::AtProgramEdge(STDERR_FILENO, out_of_memory_site, std::forward<Body>(body));
}

// Some code that runs while a failure travels to the edge allocates where no exception may leave
// it (the JSON library's destructors take the values apart on a stack on the heap), and memory
// that runs out there ends the program through std::terminate. Set once by main, so that such
// an end, a last resort, is still the report on standard error and its exit code: run-time
// error 203 at kNoWayOut (or the run-time error that was on its way), never an abort.
void ReportRunErrorsOnTerminate();

}  // namespace sbtool
