/*
 * Registers the lsp subcommand. Parsing only fills the shared option value; CLI11 then runs the
 * callback, which serves the client until Serve returns and leaves its result in exit_status.
 */
#include <unistd.h>

#include <iostream>
#include <limits>

#include "sbtool/cli/command_edge.h"
#include "sbtool/cli/commands.h"
#include "sbtool/cli/option_checks.h"
#include "sbtool/lsp/language_server.h"

namespace sbtool {

void AddLspCommand(CLI::App& app, int& exit_status) {
  CLI::App* lsp =
      app.add_subcommand("lsp", "Serve model files to an editor (Language Server Protocol)");
  // Shared, because the option writes to it and the callback reads it after this function has
  // returned; the callback's copy keeps it alive.
  auto max_diagnostics = std::make_shared<int>(static_cast<int>(kDefaultMaxDiagnostics));
  lsp->add_option("--max-diagnostics", *max_diagnostics,
                  "Publish at most N warnings and notes per file, as `check` shows them (errors "
                  "are always published); 0 publishes all")
      ->type_name("N")
      ->check(InRange(0, std::numeric_limits<int>::max()));
  lsp->footer(
      "Speaks JSON-RPC with Content-Length framing on standard input and output:\n"
      "diagnostics as `sbtool check` gives them on open and on every change (the newest\n"
      "version, once no message waits), formatting as `sbtool fmt` and as you type,\n"
      "quick fixes, completion, hover, definition, references and rename of point\n"
      "numbers, folding, document symbols.\n"
      "Exit status: 0 after the client's shutdown request and then its exit\n"
      "notification; 1 otherwise (an exit without a shutdown, or the input ending\n"
      "before the exit).\n");
  lsp->callback([&exit_status, max_diagnostics] {
    // The server answers each message's failure itself and goes on; the edge is for what
    // escapes it.
    exit_status = AtCommandEdge(error_site::kLsp, [&max_diagnostics] {
      // Has to come before the first output to std::cout. From here on std::cout no longer keeps
      // its order with C stdio, so replies must not be mixed with printf.
      std::ios::sync_with_stdio(false);
      // The cast cannot wrap, since InRange has refused negative numbers.
      LanguageServer server(static_cast<std::size_t>(*max_diagnostics));
      return server.Serve(STDIN_FILENO, std::cout);
    });
  });
}

}  // namespace sbtool
