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

}  // namespace error_site

// A subcommand's edge: returns the exit status `body` returns or, after a run-time error, the
// demo's report on standard error (standard output carries only what was asked for) and the
// error's number.
template <typename Body>
int AtCommandEdge(wire::ErrorSite out_of_memory_site, Body&& body) {
  return wire::AtProgramEdge(STDERR_FILENO, out_of_memory_site, std::forward<Body>(body));
}

}  // namespace sbtool
