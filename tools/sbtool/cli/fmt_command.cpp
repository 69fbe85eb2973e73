#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/atomic_output.h"
#include "sbtool/cli/command_edge.h"
#include "sbtool/cli/commands.h"
#include "sbtool/format/model_format.h"
#include "sbtool/io/file_bytes.h"
#include "sbtool/report/human_report.h"
#include "sbtool/text/source_lines.h"

namespace sbtool {
namespace {

constexpr int kExitChanges = 1;
constexpr int kExitError = 2;

struct FmtOptions {
  std::vector<std::string> files;
  bool check = false;
  bool in_place = false;
  bool force = false;
};

// An error of `fmt` as `check` shows its diagnostics: with the line, a caret and a code, and
// the word the author likely meant as a fix-it.
Finding FindingOf(const FileFormatMessage& entry, std::string_view line) {
  const FormatMessage& message = entry.message;
  Finding finding;
  finding.code =
      message.suggestion.empty() ? DiagnosticCode::kCannotFormat : DiagnosticCode::kNumberSlip;
  finding.denied = true;  // whatever its code, it stops `fmt`
  finding.line = entry.line;
  finding.column = message.column;
  finding.first_column = message.column;
  finding.last_column = message.column + std::max<std::size_t>(message.length, 1) - 1;
  finding.message = message.message;
  finding.source = line;
  if (!message.suggestion.empty())
    finding.fixes.push_back(
        Fix{"the number meant",
            {Edit{entry.line, message.column, message.length, message.suggestion}}});
  return finding;
}

void PrintMessages(const std::string& file, std::string_view bytes,
                   const FormattedFile& formatted) {
  const SourceLines source = SplitSourceLines(bytes);
  for (const FileFormatMessage& entry : formatted.messages) {
    if (entry.message.severity == FormatMessage::Severity::kNote) {
      std::cerr << file << ':' << entry.line << ':' << entry.message.column
                << ": note: " << entry.message.message << '\n';
      continue;
    }
    CheckedFile one{file,
                    {FindingOf(entry, source.lines[static_cast<std::size_t>(entry.line) - 1])}};
    HumanFindings(one, false, [](std::string_view text) { std::cerr << text; });
  }
}

// Formats one file as `options` ask; returns its exit status.
int FormatFile(const std::string& file, const FmtOptions& options) {
  std::string error;
  const std::optional<std::string> bytes = ReadFileBytes(file, error);
  if (!bytes) {
    std::cerr << "sbtool fmt: " << error << '\n';
    return kExitError;
  }
  const FormattedFile formatted = FormatModelText(*bytes);
  PrintMessages(file, *bytes, formatted);
  if (formatted.Failed()) {
    std::cerr << "sbtool fmt: " << file << ": not formatted, nothing written\n";
    return kExitError;
  }
  const bool changes = formatted.text != *bytes;
  if (options.check) {
    if (!changes) return 0;
    std::cout << file << ": would be reformatted\n";
    return kExitChanges;
  }
  if (options.in_place && !changes) return 0;
  // In place, the file is the output as well as the input on purpose.
  wire::AtomicOutput out(
      options.in_place ? std::string_view(file) : wire::kStandardStream, {}, STDOUT_FILENO,
      options.force ? wire::AtomicOutput::Sharing::kMayBreak : wire::AtomicOutput::Sharing::kKeep);
  out.Write(formatted.text);
  const wire::WriteStatus status = out.Commit();
  if (status.ok()) return 0;
  std::cerr << "sbtool fmt: " << status.error << '\n';
  if (!options.force && status.error.starts_with("will not replace"))
    std::cerr << "sbtool fmt: --force rewrites it all the same\n";
  return kExitError;
}

int Format(const FmtOptions& options) {
  int status = 0;
  for (const std::string& file : options.files)
    status = std::max(status, FormatFile(file, options));
  return status;
}

}  // namespace

void AddFmtCommand(CLI::App& app, int& exit_status) {
  CLI::App* fmt = app.add_subcommand(
      "fmt", "Write every record's fields in the columns the demo reads them from");
  auto options = std::make_shared<FmtOptions>();
  fmt->add_option("FILE", options->files, "Model files to format; - for standard input")
      ->required();
  CLI::Option* check = fmt->add_flag("--check", options->check,
                                     "Change nothing; exit with 1 when a file would change");
  fmt->add_flag("-i,--in-place", options->in_place,
                "Rewrite each file in place (atomically: an interrupted run keeps the original)")
      ->excludes(check);
  fmt->add_flag("--force", options->force,
                "With -i, rewrite even a read-only file, or one with other hard links or another "
                "owner (the rewritten file no longer shares them)");
  fmt->footer(
      "Reads each Point and Line record's fields as written, separated by blanks, and\n"
      "writes them in their exact columns, numbers right-aligned, lines ended with\n"
      "CR LF; every other line keeps its text. A value too wide for its field is\n"
      "rounded to fit when the point moves by less than 0.01 (a note says so);\n"
      "otherwise, or for a field that is not a number, it is an error and nothing is\n"
      "written for that file.\n"
      "Without -i or --check the result goes to standard output.\n"
      "Exit status: 0 done (with --check: nothing would change); 1 --check: a file\n"
      "would change; 2 an error.\n");
  fmt->callback([options, &exit_status] {
    if (options->in_place && std::count(options->files.begin(), options->files.end(), "-") > 0)
      throw CLI::ValidationError("-i", "cannot rewrite standard input in place");
    exit_status = AtCommandEdge(error_site::kFmt, [&] { return Format(*options); });
  });
}

}  // namespace sbtool
