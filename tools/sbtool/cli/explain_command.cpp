/*
 * Looks up the diagnostic codes of `check` and prints either one code's explanation with a wrong
 * and a right example, or a list with a line for each code. The subcommand's callback hands the
 * parsed code to Explain, which builds the whole text before it writes any of it to standard
 * output. What Explain returns becomes the exit status.
 */
#include <iostream>
#include <memory>
#include <string>

#include "platform/files/atomic_output.h"
#include "sbtool/check/diagnostic_code.h"
#include "sbtool/cli/command_edge.h"
#include "sbtool/cli/commands.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

constexpr int kExitUnknownCode = 2;

// Each line of `text` indented, so that examples stand apart from the prose.
std::string Indented(std::string_view text) {
  // The indent goes in at the start and again after each line end, so "a\nb" becomes "    a\n
  // b\n". The closing line end is added here, so a text that already ends with one gets an extra
  // line of four blanks.
  std::string out = "    ";
  for (const char c : text) {
    out += c;
    if (c == '\n') out += "    ";
  }
  return out + '\n';
}

std::string Explanation(const CodeInfo& info) {
  return Message({info.id, " (", NameOf(info.severity), "): ", info.title, "\n\n", info.explanation,
                  "\n\nWrong:\n", Indented(info.wrong), "Right:\n", Indented(info.right)});
}

std::string Listing() {
  std::string out;
  for (const CodeInfo& info : AllCodes())
    out += Message({info.id, "  ", NameOf(info.severity), "  ", info.title, "\n"});
  return out;
}

int Explain(const std::string& id) {
  std::string text;
  if (id.empty()) {
    text = Listing();
  } else if (const auto code = CodeOfId(id)) {
    text = Explanation(InfoOf(*code));
  } else {
    std::cerr << "sbtool explain: unknown code '" << id << "'; `sbtool explain` lists them all\n";
    return kExitUnknownCode;
  }
  const wire::WriteStatus written = wire::WriteWhole(wire::kStandardStream, text);
  if (written.ok()) return 0;
  std::cerr << "sbtool explain: " << written.error << '\n';
  return 2;
}

}  // namespace

void AddExplainCommand(CLI::App& app, int& exit_status) {
  CLI::App* explain =
      app.add_subcommand("explain", "Tell what a diagnostic code of check means, with examples");
  // Shared with the callback, which runs during parsing, after this function has returned. The
  // option is not required, so the string stays empty when no code is given, and that selects the
  // listing.
  auto id = std::make_shared<std::string>();
  explain->add_option("CODE", *id, "A code such as SB030; without it, the list of codes");
  explain->callback([id, &exit_status] {
    exit_status = AtCommandEdge(error_site::kExplain, [&] { return Explain(*id); });
  });
}

}  // namespace sbtool
