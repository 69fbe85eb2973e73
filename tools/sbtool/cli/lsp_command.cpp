#include <iostream>

#include "sbtool/cli/command_edge.h"
#include "sbtool/cli/commands.h"
#include "sbtool/lsp/language_server.h"

namespace sbtool {

void AddLspCommand(CLI::App& app, int& exit_status) {
  CLI::App* lsp =
      app.add_subcommand("lsp", "Serve model files to an editor (Language Server Protocol)");
  lsp->footer(
      "Speaks JSON-RPC with Content-Length framing on standard input and output:\n"
      "diagnostics as `sbtool check` gives them on open and on every change, formatting\n"
      "as `sbtool fmt`, quick fixes, hover, definition and references of point numbers,\n"
      "document symbols.\n"
      "Exit status: 0 after the client's shutdown and exit; 1 when the input ends\n"
      "first.\n");
  lsp->callback([&exit_status] {
    std::ios::sync_with_stdio(false);
    // The server answers each message's failure itself and goes on; the edge is for what
    // escapes it.
    exit_status = AtCommandEdge(error_site::kLsp, [] {
      LanguageServer server;
      return server.Serve(std::cin, std::cout);
    });
  });
}

}  // namespace sbtool
