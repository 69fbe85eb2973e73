#pragma once

#include <CLI/CLI.hpp>
#include <array>

namespace sbtool {

// Each subcommand registers itself and its options; its callback sets the exit status.
void AddDumpCommand(CLI::App& app, int& exit_status);
void AddCheckCommand(CLI::App& app, int& exit_status);
void AddRenderCommand(CLI::App& app, int& exit_status);
void AddFmtCommand(CLI::App& app, int& exit_status);
void AddImportCommand(CLI::App& app, int& exit_status);
void AddExplainCommand(CLI::App& app, int& exit_status);
void AddViewCommand(CLI::App& app, int& exit_status);
void AddLspCommand(CLI::App& app, int& exit_status);
void AddExportCommand(CLI::App& app, int& exit_status);

// sbtool's subcommands, in the order its help lists them: a new one is a row here and its own
// file (with its page in sbtool(1) and its completion).
inline constexpr std::array kCommands = {
    AddDumpCommand,    AddCheckCommand, AddRenderCommand, AddFmtCommand,    AddImportCommand,
    AddExplainCommand, AddViewCommand,  AddLspCommand,    AddExportCommand,
};

}  // namespace sbtool
