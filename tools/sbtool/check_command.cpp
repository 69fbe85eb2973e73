#include "sbtool/commands.h"

namespace sbtool {

// Placeholder until the command lands.
void AddCheckCommand(CLI::App& app, int& exit_status) {
  app.add_subcommand("check", "not built yet")->callback([&exit_status] { exit_status = 2; });
}

}  // namespace sbtool
