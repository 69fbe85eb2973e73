#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sbtool/check/finding.h"

namespace sbtool {

// How many findings of each severity a file has; the notes that follow a finding count too.
struct SeverityCounts {
  std::size_t errors = 0;
  std::size_t warnings = 0;
  std::size_t notes = 0;
};

// What `sbtool check` reports about one file: its findings in line and column order, and the
// model's size as the demo loads it.
struct CheckedFile {
  std::string name;  // as the user named it; "-" for standard input
  std::vector<Finding> findings;
  std::size_t points = 0;
  std::size_t lines = 0;
  // Found beyond the limit of diagnostics shown, and only counted.
  SeverityCounts not_shown = {};
  // The first line of a record that `sbtool fmt` cannot write (0: none).
  std::int32_t fmt_refuses_line = 0;
};

// As compilers do, a file's warnings and notes stop being shown after a hundred: a file
// with a fault on every line would bury the first one, and cost memory for every finding.
// Every program that shows diagnostics keeps to it unless told otherwise.
inline constexpr std::size_t kDefaultMaxDiagnostics = 100;

// Checks the model file `file` ("-" reads standard input) as `sbtool check` does; a file the
// demo cannot read becomes one finding that says why. Standard input is checked as the file
// `stdin_name` when one is given (its name's checks and its box), else as a model of no name.
// At most `max_shown` warnings and notes are kept (0: all).
CheckedFile CheckFile(const std::string& file, const std::string& stdin_name = {},
                      std::size_t max_shown = 0);

// Checks `bytes` as the model file `file` would be checked with that content, such as a
// file's fixed text before it is written.
CheckedFile CheckText(const std::string& file, std::string_view bytes, std::size_t max_shown = 0);

// Where a report goes, piece by piece, so that a long one is never held whole.
using ReportSink = std::function<void(std::string_view)>;

// The findings shown and those not shown, together.
inline SeverityCounts CountSeverities(const CheckedFile& file) {
  SeverityCounts counts = file.not_shown;
  for (const Finding& finding : file.findings) {
    switch (finding.severity()) {
      case Severity::kError:
        ++counts.errors;
        break;
      case Severity::kWarning:
        ++counts.warnings;
        break;
      case Severity::kNote:
        ++counts.notes;
        break;
    }
    counts.notes += finding.notes.size();
  }
  return counts;
}

// "too many warnings; 99900 more not shown (--max-diagnostics changes the limit)", or empty
// when everything was shown.
std::string NotShownText(const SeverityCounts& not_shown);
inline std::string NotShownText(const CheckedFile& file) {
  return NotShownText(file.not_shown);
}

}  // namespace sbtool
