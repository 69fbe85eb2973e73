#include "sbtool/commands.h"

namespace sbtool {

// Placeholder until the command lands.
void AddDumpCommand(CLI::App& app, int& exit_status) {
  app.add_subcommand("dump", "not built yet")->callback([&exit_status] { exit_status = 2; });
}

}  // namespace sbtool
