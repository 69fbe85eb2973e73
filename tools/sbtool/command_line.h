#pragma once

#include <CLI/CLI.hpp>

namespace sbtool {

// Parses sbtool's command line into `app` and runs the subcommand it names (whose callback
// sets `exit_status`). Returns the process's exit status: `exit_status` after a run, 0 after
// --help, 2 after a usage error. A usage error names the token that is wrong, and a misspelt
// subcommand or option suggests the nearest one. `sbtool help [SUBCOMMAND]` is --help.
int RunCommandLine(CLI::App& app, int argc, const char* const* argv, const int& exit_status);

}  // namespace sbtool
