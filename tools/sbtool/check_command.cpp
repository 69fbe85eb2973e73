/*
 * Registers the `check` subcommand and runs it: the command line fills one CheckOptions, the named
 * files are checked in turn, and the findings leave through a report in one of three formats.
 * Human reports are written inside the loop to a sink for standard error, while JSON and SARIF
 * wait until the results of all files are collected and go to standard output as one document. The
 * exit status is the worst of any file, and output that cannot be committed counts as an error.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/runtime_error.h"
#include "sbtool/atomic_output.h"
#include "sbtool/command_edge.h"
#include "sbtool/commands.h"
#include "sbtool/human_report.h"
#include "sbtool/machine_report.h"
#include "sbtool/message.h"
#include "sbtool/model_check.h"
#include "sbtool/standard_input.h"

namespace sbtool {
namespace {

enum class ReportFormat { kHuman, kJson, kSarif };
enum class ColorChoice { kAuto, kAlways, kNever };

struct CheckOptions {
  std::vector<std::string> files;
  ReportFormat format = ReportFormat::kHuman;
  ColorChoice color = ColorChoice::kAuto;
};

// Ordered by gravity, with 0 for clean, because Check merges the files with std::max: files that
// give 0, 2 and 1 make the run exit with 2.
constexpr int kExitWarnings = 1;
constexpr int kExitErrors = 2;

// One error outweighs any number of warnings: 1 error and 5 warnings give 2, 5 warnings alone give
// 1, and notes alone give 0.
int ExitStatusOf(const CheckedFile& file) {
  const SeverityCounts counts = CountSeverities(file);
  if (counts.errors > 0) return kExitErrors;
  return counts.warnings > 0 ? kExitWarnings : 0;
}

// Colour only for a terminal, unless asked; NO_COLOR (set and not empty) turns "auto" off.
bool UseColor(ColorChoice choice) {
  if (choice != ColorChoice::kAuto) return choice == ColorChoice::kAlways;
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && *no_color != '\0') return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") return false;
  // Standard error is tested, not standard output, because the human diagnostics go there: they
  // keep their colour when only standard output is redirected.
  return ::isatty(STDERR_FILENO) == 1;
}

int Check(const CheckOptions& options) {
  int status = 0;
  std::vector<CheckedFile> checked;
  // Human diagnostics go to standard error as a compiler's do, file by file.
  AtomicOutput diagnostics(AtomicOutput::kStandardStream, {}, STDERR_FILENO);
  const bool color = UseColor(options.color);
  for (const std::string& file : options.files) {
    CheckedFile result = CheckFile(file);
    // Must come before the result is moved into `checked` below, since its findings could not be
    // counted afterwards.
    status = std::max(status, ExitStatusOf(result));
    if (options.format == ReportFormat::kHuman) {
      HumanReport(result, color,
                  [&diagnostics](std::string_view text) { diagnostics.Write(text); });
    } else {
      checked.push_back(std::move(result));
    }
  }
  // In this format `checked` is still empty and the text is already in `diagnostics`, so only the
  // commit is left; if it fails, the run exits with 2 even when the files were clean.
  if (options.format == ReportFormat::kHuman)
    return diagnostics.Commit().ok() ? status : kExitErrors;
  AtomicOutput out(AtomicOutput::kStandardStream);
  if (options.format == ReportFormat::kJson) {
    JsonReport(checked, [&out](std::string_view text) { out.Write(text); });
  } else {
    out.Write(SarifReport(checked));
  }
  const WriteStatus written = out.Commit();
  if (written.ok()) return status;
  std::cerr << "sbtool check: " << written.error << '\n';
  return kExitErrors;
}

// An option whose value is one of `names` (in any case), the first of them its default.
template <typename Value>
void AddChoice(CLI::App& app, const std::string& option, Value& value,
               const std::vector<std::pair<std::string, Value>>& names,
               const std::string& description) {
  std::string type;
  // Walks `names` and not the map below, which sorts its keys: the colours read auto|always|never
  // here, while the map would put always first.
  for (const auto& [name, choice] : names) type += (type.empty() ? "" : "|") + name;
  const std::map<std::string, Value> by_name(names.begin(), names.end());
  // default_str only sets what the help shows. The value itself comes from the initializer in
  // CheckOptions, so the first of `names` must agree with it, and `names` must not be empty.
  app.add_option(option, value, description)
      ->type_name(type)
      ->transform(CLI::CheckedTransformer(by_name, CLI::ignore_case).description(""))
      ->default_str(names.front().first);
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exit_status) {
  CLI::App* check = app.add_subcommand("check", "Explain how model files load");
  // Shared with the callback, because the parser writes into these fields through references after
  // this function has returned.
  auto options = std::make_shared<CheckOptions>();
  check->add_option("FILE", options->files, "Model files to check; - reads standard input")
      ->required();
  AddChoice(*check, "--format", options->format,
            {{"human", ReportFormat::kHuman},
             {"json", ReportFormat::kJson},
             {"sarif", ReportFormat::kSarif}},
            "human: diagnostics on standard error; json or sarif (SARIF 2.1.0): on standard "
            "output");
  AddChoice(*check, "--color", options->color,
            {{"auto", ColorChoice::kAuto},
             {"always", ColorChoice::kAlways},
             {"never", ColorChoice::kNever}},
            "Colour the human diagnostics: auto (on a terminal, unless NO_COLOR is set), always "
            "or never");
  check->footer(
      "Prints FILE:LINE:COLUMN: SEVERITY: MESSAGE [CODE] for every line that loads differently\n"
      "from how it reads (warning) or that ends the demo with a run-time error (error), with\n"
      "the line and a caret under the place, notes that explain, and a summary per file.\n"
      "`sbtool explain CODE` tells more about a code.\n"
      "Exit status: 0 clean (notes only); 1 warnings; 2 errors, or a file cannot be read.\n");
  check->callback([options, &exit_status] {
    exit_status = AtCommandEdge(error_site::kCheck, [&] { return Check(*options); });
  });
}

}  // namespace sbtool
