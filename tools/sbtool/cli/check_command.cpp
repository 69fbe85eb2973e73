/*
 * Runs `sbtool check`: it parses the options, checks each named file, drops or promotes findings
 * by their codes, and reports them for people or for programs. With --fix a file goes through
 * FixFile, which applies the fixes, writes or diffs the result and hands back a check of the new
 * text, so that the report and the exit status speak of what is left. Check drives the loop and
 * carries state from file to file: the worst status, the gathered diffs, whether the `fmt` hint
 * was given, and a code for the closing hint.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/runtime_error.h"
#include "platform/files/atomic_output.h"
#include "sbtool/check/model_check.h"
#include "sbtool/cli/command_edge.h"
#include "sbtool/cli/commands.h"
#include "sbtool/cli/in_place_rewrite.h"
#include "sbtool/cli/option_checks.h"
#include "sbtool/io/file_bytes.h"
#include "sbtool/io/standard_input.h"
#include "sbtool/report/fix_application.h"
#include "sbtool/report/human_report.h"
#include "sbtool/report/machine_report.h"
#include "sbtool/report/unified_diff.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

enum class ReportFormat { kHuman, kJson, kSarif };
enum class ColorChoice { kAuto, kAlways, kNever };

struct CheckOptions {
  std::vector<std::string> files;
  ReportFormat format = ReportFormat::kHuman;
  ColorChoice color = ColorChoice::kAuto;
  // Ids as typed, possibly repeated; the parser has already refused those that CodeOfId does not
  // know.
  std::vector<std::string> allowed;
  std::vector<std::string> denied;
  bool fix = false;
  bool diff = false;       // with --fix: show the change instead of writing it
  bool force = false;      // with --fix: as `fmt -i --force`
  std::string stdin_name;  // the name standard input's model is checked under
  int max_diagnostics = static_cast<int>(kDefaultMaxDiagnostics);
};

// The larger number is the graver outcome, which lets Check keep the worst status of several files
// with std::max.
constexpr int kExitWarnings = 1;
constexpr int kExitErrors = 2;

bool Listed(const std::vector<std::string>& ids, DiagnosticCode code) {
  return std::any_of(ids.begin(), ids.end(),
                     [code](const std::string& id) { return CodeOfId(id) == code; });
}

// What --allow and --deny make of the findings.
void ApplyLevels(std::vector<Finding>& findings, const CheckOptions& options) {
  // Erasing comes first, so a code given to both --allow and --deny is left out and cannot fail
  // the run.
  std::erase_if(findings, [&options](const Finding& finding) {
    return Listed(options.allowed, finding.code);
  });
  for (Finding& finding : findings) finding.denied = Listed(options.denied, finding.code);
}

CheckedFile CheckWithLevels(const std::string& file, const CheckOptions& options) {
  // The cast relies on the option's range check, which admits nothing below 0: a negative limit
  // would become a huge one here.
  CheckedFile checked =
      CheckFile(file, options.stdin_name, static_cast<std::size_t>(options.max_diagnostics));
  ApplyLevels(checked.findings, options);
  return checked;
}

// The same for `bytes`, the file's content as read or as it will be written.
CheckedFile CheckBytesWithLevels(const std::string& file, std::string_view bytes,
                                 const CheckOptions& options) {
  // No stdin_name is needed: only --fix comes this way, and it refuses `-`.
  CheckedFile checked = CheckText(file, bytes, static_cast<std::size_t>(options.max_diagnostics));
  ApplyLevels(checked.findings, options);
  return checked;
}

// What --fix tells of each fix it made, on standard error: one line, where a diagnostic would
// stand.
std::string FixedLine(const std::string& file, const AppliedFix& applied, bool written) {
  // `finding` and `fix` are pointers, so what they point to must still be alive; FixFile calls
  // this before it moves its CheckedFile.
  const Finding& finding = *applied.finding;
  const std::string place =
      finding.line > 0
          ? Message({file, ":", std::to_string(finding.line), ":", std::to_string(finding.column)})
          : file;
  return Message({place, written ? ": fixed: " : ": would fix: ", applied.fix->description, " [",
                  InfoOf(finding.code).id, "]\n"});
}

CheckedFile Failed(CheckedFile checked, std::string_view error, bool force_would_write) {
  Finding failed;
  failed.code = DiagnosticCode::kUnreadable;
  failed.line = 0;
  failed.message = Message({"cannot apply the fixes: ", error});
  // --force is suggested only where it would get the file written, so that no one tries it in
  // vain.
  if (force_would_write) failed.notes.push_back(Note{0, 0, std::string(kForceHint)});
  checked.findings.insert(checked.findings.begin(), std::move(failed));
  return checked;
}

// --fix: the certain fixes applied to the file, written as `fmt -i` writes (with --diff shown
// on `diff_out` instead), each told to `say`, and what is left checked. The file is read once,
// so that the fixes land on the bytes they were found in. A write that fails is an error of
// the file's own.
CheckedFile FixFile(const std::string& file, const CheckOptions& options, const ReportSink& say,
                    std::string& diff_out) {
  std::string error;
  const std::optional<std::string> bytes = ReadFileBytes(file, error);
  // The check says why a file cannot be read, as without --fix.
  if (!bytes) return CheckWithLevels(file, options);
  CheckedFile checked = CheckBytesWithLevels(file, *bytes, options);
  const FixedText fixed = ApplyFixes(*bytes, checked.findings);
  // Equal text means that there is nothing to write or to show, so the file is left alone and the
  // first check stands as the result.
  if (fixed.text == *bytes) return checked;
  for (const AppliedFix& applied : fixed.applied) say(FixedLine(file, applied, !options.diff));
  if (options.diff) {
    // Appended, because the diffs of all files share this string until Check writes it after the
    // loop.
    diff_out += UnifiedDiff(file, *bytes, fixed.text);
  } else if (const InPlaceRewrite rewrite = RewriteInPlace(file, fixed.text, options.force);
             !rewrite.status.ok()) {
    return Failed(std::move(checked), rewrite.status.error, rewrite.force_would_write);
  }
  // Checks the new text from memory. With --diff the file itself is unchanged, yet the findings
  // and the exit status are those it would have once fixed: if its only warning is mended, it
  // gives 0.
  return CheckBytesWithLevels(file, fixed.text, options);
}

// The first out-of-column record of a run says what mends them all at once.
void SayFmtFixesThem(CheckedFile& file, bool& said) {
  // `said` belongs to Check and lasts for the whole run, so at most one file gets the hint. The
  // levels are applied before this, so a file whose out-of-column findings were all left out by
  // --allow does not use it up.
  if (said) return;
  const auto first = std::find_if(file.findings.begin(), file.findings.end(), [](const Finding& f) {
    return f.code == DiagnosticCode::kOutOfColumns;
  });
  if (first == file.findings.end()) return;
  said = true;
  // Standard input has no path to rewrite, so the hint names plain `sbtool fmt` there and `sbtool
  // fmt -i` with the file's name otherwise.
  const bool piped = file.name == "<stdin>";
  // Never a promise that `fmt` breaks: it writes nothing for a file with a record it cannot
  // write, while --fix mends every record it can.
  if (file.fmt_refuses_line != 0) {
    first->notes.push_back(
        Note{0, 0,
             Message({"`sbtool check --fix` puts them in their columns (`sbtool fmt` writes "
                      "nothing for this file while line ",
                      std::to_string(file.fmt_refuses_line), " holds a field it cannot write)"})});
    return;
  }
  first->notes.push_back(
      Note{0, 0,
           Message({"`sbtool ", piped ? "fmt" : "fmt -i ", piped ? "" : file.name,
                    "` (or `sbtool check --fix`) fixes them all"})});
}

// Errors are looked at first, so 1 error with 5 warnings gives 2; 5 warnings alone give 1, and a
// file with only notes gives 0.
int ExitStatusOf(const CheckedFile& file) {
  const SeverityCounts counts = CountSeverities(file);
  if (counts.errors > 0) return kExitErrors;
  return counts.warnings > 0 ? kExitWarnings : 0;
}

// Colour only for a terminal, unless asked; NO_COLOR (set and not empty) turns "auto" off.
bool UseColor(ColorChoice choice) {
  // An explicit always or never is settled here, before the environment or the terminal is
  // consulted.
  if (choice != ColorChoice::kAuto) return choice == ColorChoice::kAlways;
  const char* no_color = std::getenv("NO_COLOR");
  // Only emptiness matters, not the content: NO_COLOR=0 turns colour off as well, while an empty
  // NO_COLOR changes nothing.
  if (no_color != nullptr && *no_color != '\0') return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") return false;
  return ::isatty(STDERR_FILENO) == 1;
}

int Check(const CheckOptions& options) {
  int status = 0;
  // Human diagnostics go to standard error as a compiler's do, file by file; the machine
  // formats to standard output, each file's as soon as it is checked.
  wire::AtomicOutput diagnostics(wire::kStandardStream, {}, STDERR_FILENO);
  // Used by the machine formats only. In human format it is neither written nor committed, and
  // standard output carries at most the diff.
  wire::AtomicOutput out(wire::kStandardStream);
  // Stays empty in human format, so each use must remain behind the same test of the format.
  std::optional<MachineReport> report;
  if (options.format != ReportFormat::kHuman)
    report.emplace(options.format == ReportFormat::kJson ? MachineReport::Format::kJson
                                                         : MachineReport::Format::kSarif,
                   [&out](std::string_view text) { out.Write(text); });
  const bool color = UseColor(options.color);
  bool said_fmt = false;
  std::string example_code;  // for the closing hint
  std::string diff;          // --fix --diff: the changes, on standard output
  // The fixes that FixFile tells and the human report share this sink, so a file's fixes stand
  // directly above the findings that are left in it.
  const ReportSink say = [&diagnostics](std::string_view text) { diagnostics.Write(text); };
  for (const std::string& file : options.files) {
    CheckedFile result =
        options.fix ? FixFile(file, options, say, diff) : CheckWithLevels(file, options);
    status = std::max(status, ExitStatusOf(result));
    // Must run before the report below, which is to show the note it may add. The status is
    // already taken, but it depends on errors and warnings, not on notes.
    SayFmtFixesThem(result, said_fmt);
    // The first file with findings settles the code; later files cannot replace it.
    if (example_code.empty() && !result.findings.empty())
      example_code = InfoOf(result.findings.front().code).id;
    if (options.format == ReportFormat::kHuman) {
      HumanReport(result, color, say);
    } else {
      report->Add(result);
    }
  }
  if (options.format == ReportFormat::kHuman) {
    if (!example_code.empty())
      diagnostics.Write(Message(
          {"`sbtool explain ", example_code, "` tells more about a code, with examples\n"}));
    // The diagnostics go out before the diff, and a failure here ends the run with no diff shown.
    // No message is tried, since standard error is the very stream that failed.
    if (!diagnostics.Commit().ok()) return kExitErrors;
    // Empty unless --diff was given and some fix changed a text.
    if (diff.empty()) return status;
    const wire::WriteStatus shown = wire::WriteWhole(wire::kStandardStream, diff);
    if (shown.ok()) return status;
    std::cerr << "sbtool check: " << shown.error << '\n';
    return kExitErrors;
  }
  // Has to precede the commit, so that whatever it still writes through the sink is part of what
  // `out` commits.
  report->Finish();
  const wire::WriteStatus written = out.Commit();
  if (written.ok()) return status;
  std::cerr << "sbtool check: " << written.error << '\n';
  return kExitErrors;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exit_status) {
  CLI::App* check = app.add_subcommand("check", "Explain how model files load");
  // The callback's copy keeps the options alive: the parser fills them through references after
  // this function has returned.
  auto options = std::make_shared<CheckOptions>();
  check->add_option("FILE", options->files, "Model files to check; " + StandardInputHelp())
      ->type_name("")
      ->required();
  AddChoice(*check, "--format", options->format,
            Choices<ReportFormat>{{"human", ReportFormat::kHuman},
                                  {"json", ReportFormat::kJson},
                                  {"sarif", ReportFormat::kSarif}},
            "human: diagnostics on standard error; json or sarif (SARIF 2.1.0): on standard "
            "output")
      ->default_str("human");
  AddChoice(*check, "--color", options->color,
            Choices<ColorChoice>{{"auto", ColorChoice::kAuto},
                                 {"always", ColorChoice::kAlways},
                                 {"never", ColorChoice::kNever}},
            "Colour the human diagnostics: auto (on a terminal, unless NO_COLOR is set), always "
            "or never")
      ->default_str("auto");
  // For a CLI11 check an empty string means that the value is valid, and any other string is the
  // error shown to the user.
  const auto known_code = [](const std::string& id) {
    return CodeOfId(id) ? std::string() : "unknown code '" + id + "'; `sbtool explain` lists them";
  };
  check->add_option("--allow", options->allowed, "Leave out the diagnostics of CODE (repeatable)")
      ->type_name("CODE")
      ->check(known_code);
  check
      ->add_option("--deny", options->denied,
                   "Make the diagnostics of CODE errors, which fail the run (repeatable)")
      ->type_name("CODE")
      ->check(known_code);
  // Kept in a variable so that --diff and --force can name it in needs(): either of them without
  // --fix is refused while parsing.
  CLI::Option* fix = check->add_flag(
      "--fix", options->fix,
      "Apply every certain fix to the file, in place (as `sbtool fmt -i` writes, by the same "
      "code), list each on standard error, and report what is left; guesses are only shown");
  check
      ->add_flag("--diff", options->diff,
                 "With --fix, write nothing: show the change as a unified diff on standard "
                 "output")
      ->needs(fix);
  check
      ->add_flag("--force", options->force,
                 "With --fix, rewrite even a read-only file, or one with other hard links or "
                 "another owner (the rewritten file no longer shares them)")
      ->needs(fix);
  check
      ->add_option("--stdin-filename", options->stdin_name,
                   "Check standard input (FILE -) as the model file NAME: its name's checks "
                   "and its box (for editors that pipe an unsaved buffer)")
      ->type_name("NAME");
  // The default shown in the help is captured from `options`, so it follows kDefaultMaxDiagnostics
  // without a second copy of the number.
  check
      ->add_option("--max-diagnostics", options->max_diagnostics,
                   "Show at most N warnings and notes per file (errors are always shown); 0 "
                   "shows all")
      ->type_name("N")
      ->check(InRange(0, std::numeric_limits<int>::max()))
      ->capture_default_str();
  check->footer(
      "Prints FILE:LINE:COLUMN: SEVERITY: MESSAGE [CODE] for every line that loads\n"
      "differently from how it reads (warning) or that ends the demo with a run-time\n"
      "error (error), with the line and a caret under the place, notes that explain,\n"
      "and a summary per file.\n"
      "`sbtool explain CODE` tells more about a code; --allow CODE leaves it out,\n"
      "--deny CODE makes it an error.\n"
      "Exit status: 0 clean (notes only); 1 warnings; 2 errors, or a file cannot be\n"
      "read.\n");
  // `exit_status` is held by reference, so the caller's variable must live until parsing is over.
  check->callback([options, &exit_status] {
    // This depends on the values given, which needs() cannot express. It is thrown outside
    // AtCommandEdge, so it leaves through the parser like its own errors, before any file is read
    // or written.
    if (options->fix && std::count(options->files.begin(), options->files.end(), "-") > 0)
      throw CLI::ValidationError("--fix", "cannot fix standard input in place");
    if (options->diff && options->format != ReportFormat::kHuman)
      throw CLI::ValidationError("--diff",
                                 "shows the change on standard output, where --format=json or "
                                 "sarif writes its report");
    // After a run-time error the status is that error's number, and not one of the statuses Check
    // returns.
    exit_status = AtCommandEdge(error_site::kCheck, [&] { return Check(*options); });
  });
}

}  // namespace sbtool
