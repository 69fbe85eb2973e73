/*
 * Rewrites the records of model files into their exact columns, or shows or tells what would
 * change. Format takes the files one by one; FormatFile reads a file, formats it in memory, prints
 * the messages and then acts in one mode: diff, check, standard output or in place. Messages go to
 * standard error, so that standard output carries only results. The exit status is the worst of
 * all the files.
 */
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/atomic_output.h"
#include "sbtool/check/field_diagnosis.h"
#include "sbtool/cli/command_edge.h"
#include "sbtool/cli/commands.h"
#include "sbtool/cli/in_place_rewrite.h"
#include "sbtool/format/model_format.h"
#include "sbtool/io/file_bytes.h"
#include "sbtool/io/standard_input.h"
#include "sbtool/report/human_report.h"
#include "sbtool/report/unified_diff.h"
#include "sbtool/text/source_lines.h"

namespace sbtool {
namespace {

// Must stay between 0 and kExitError, because Format keeps the largest status as the worst.
constexpr int kExitChanges = 1;
constexpr int kExitError = 2;

struct FmtOptions {
  std::vector<std::string> files;
  bool check = false;
  bool in_place = false;
  bool force = false;
  bool diff = false;
};

// What `fmt` tells about a record: a note of its own (a value rounded to fit), or, for a
// record it cannot write, the very diagnostic `check` gives that record.
void PrintMessages(const std::string& file, std::string_view bytes,
                   const FormattedFile& formatted) {
  const SourceLines source = SplitSourceLines(bytes);
  std::int32_t diagnosed = 0;  // the last line told of
  for (const FileFormatMessage& entry : formatted.messages) {
    if (entry.message.severity == FormatMessage::Severity::kNote) {
      std::cerr << file << ':' << entry.line << ':' << entry.message.column
                << ": note: " << entry.message.message << '\n';
      continue;
    }
    if (entry.line == diagnosed) continue;
    diagnosed = entry.line;
    // The messages' line numbers must come from these same bytes; otherwise this index could miss
    // the line or run past the end.
    const std::string_view text = source.lines[static_cast<std::size_t>(entry.line) - 1];
    wire::TextLine line;
    line.number = entry.line;
    // The text is cut to what a TextLine may hold, while `length` keeps the full size, so a line
    // that was cut can still be told from one that fits.
    line.text = text.substr(0, wire::TextLine::kMaxLength);
    line.length = text.size();
    std::optional<FieldDiagnosis> diagnosis = DiagnoseFields(line);
    // Nothing is printed for such a line, but a failed file is still reported by FormatFile, which
    // asks `formatted` itself and not these diagnoses.
    if (!diagnosis) continue;
    CheckedFile one{file, {std::move(diagnosis->finding)}};
    HumanFindings(one, false, [](std::string_view out) { std::cerr << out; });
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
  // Comes before every mode, so a file with an unwritable record gives no diff, no partial output
  // and no rewrite. The messages are already out by now and give the reason.
  if (formatted.Failed()) {
    std::cerr << "sbtool fmt: " << file << ": not formatted, nothing written\n";
    return kExitError;
  }
  // A comparison of bytes, so a file whose only difference is LF in place of CR LF counts as
  // changed.
  const bool changes = formatted.text != *bytes;
  // Tested before `check`, since the two flags may be given together: the diff is then shown in
  // place of the "would be reformatted" line, and the status is 1 either way.
  if (options.diff) {
    if (!changes) return 0;
    const wire::WriteStatus shown =
        wire::WriteWhole(wire::kStandardStream, UnifiedDiff(file, *bytes, formatted.text));
    if (shown.ok()) return kExitChanges;
    std::cerr << "sbtool fmt: " << shown.error << '\n';
    return kExitError;
  }
  if (options.check) {
    if (!changes) return 0;
    std::cout << file << ": would be reformatted\n";
    return kExitChanges;
  }
  // The text is written here even when nothing changed, so that a reader of standard output gets
  // the whole file. Several files follow one another with nothing between them.
  if (!options.in_place) {
    const wire::WriteStatus status = wire::WriteWhole(wire::kStandardStream, formatted.text);
    if (status.ok()) return 0;
    std::cerr << "sbtool fmt: " << status.error << '\n';
    return kExitError;
  }
  // A file already in its columns is not rewritten, so it keeps its modification time and its hard
  // links.
  if (!changes) return 0;
  const InPlaceRewrite rewrite = RewriteInPlace(file, formatted.text, options.force);
  if (rewrite.status.ok()) return 0;
  std::cerr << "sbtool fmt: " << rewrite.status.error << '\n';
  if (rewrite.force_would_write) std::cerr << "sbtool fmt: " << kForceHint << '\n';
  return kExitError;
}

// Goes on to the next file after one that failed. Statuses 1, 2 and 0 for three files give 2.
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
  fmt->add_option("FILE", options->files, "Model files to format; " + StandardInputHelp())
      ->required();
  CLI::Option* check = fmt->add_flag("--check", options->check,
                                     "Change nothing; exit with 1 when a file would change");
  fmt->add_flag("-i,--in-place", options->in_place,
                "Rewrite each file in place (atomically: an interrupted run keeps the original)")
      ->excludes(check);
  // The exclusion is looked up by name, so --in-place has to be registered before this. --check is
  // not excluded; FormatFile settles that pair.
  fmt->add_flag("--diff", options->diff,
                "Change nothing; show each change as a unified diff on standard output, and "
                "exit with 1 when a file would change")
      ->excludes("--in-place");
  // Read only on the way to RewriteInPlace, so without -i it has no effect.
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
    // Thrown outside AtCommandEdge so that it leaves the parse as a usage error. It also comes
    // before any file is handled: `fmt -i A.SB -` leaves A.SB untouched.
    if (options->in_place && std::count(options->files.begin(), options->files.end(), "-") > 0)
      throw CLI::ValidationError("-i", "cannot rewrite standard input in place");
    exit_status = AtCommandEdge(error_site::kFmt, [&] { return Format(*options); });
  });
}

}  // namespace sbtool
