#pragma once

#include <CLI/CLI.hpp>

namespace sbtool {

// Parses sbtool's command line into `app` (named "sbtool", its subcommands added) and runs
// the subcommand it names (whose callback sets `exit_status`). Returns the process's exit
// status: `exit_status` after a run, 0 after --help, 2 after a usage error. A usage error
// names the word that is wrong, and a misspelt subcommand or option suggests the nearest one.
// Adds `sbtool help [SUBCOMMAND]`, the same as --help; help fits 80 columns.
int RunCommandLine(CLI::App& app, int argc, const char* const* argv, const int& exit_status);

}  // namespace sbtool
