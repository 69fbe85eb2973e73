#include <CLI/CLI.hpp>
#include <string>

#include "project_info.h"
#include "sbtool/cli/command_edge.h"
#include "sbtool/cli/command_line.h"
#include "sbtool/cli/commands.h"

int main(int argc, char** argv) {
  sbtool::ReportRunErrorsOnTerminate();
  CLI::App app{"Check, view, render, format, import and export wireframe model files (NAME.SB).",
               "sbtool"};
  app.set_version_flag("--version", std::string("sbtool ") + wire::kProjectVersion);
  app.require_subcommand(1);
  app.footer("`sbtool help SUBCOMMAND` shows a subcommand's options.");
  int exit_status = 0;
  for (const auto add : sbtool::kCommands) add(app, exit_status);
  // Each subcommand is its own edge; this one is for memory that runs out in the parsing.
  return sbtool::AtCommandEdge(sbtool::error_site::kCommandLine, [&] {
    return sbtool::RunCommandLine(app, argc, argv, exit_status);
  });
}
