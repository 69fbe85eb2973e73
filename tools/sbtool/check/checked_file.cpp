/*
 * Turns one model file, standard input or a block of text into the findings and sizes that a
 * report shows. CheckFile and CheckText leave the checking to the model checker and repack its
 * CheckResult as a CheckedFile. CheckFile also turns any status other than kChecked into a
 * finding, worded by WhyUnreadable. NotShownText puts the tally of findings beyond the limit into
 * words.
 */
#include "sbtool/check/checked_file.h"

#include <cstdio>
#include <utility>

#include "platform/dos/run_error_meaning.h"
#include "sbtool/check/model_check.h"
#include "sbtool/io/standard_input.h"
#include "sbtool/text/message.h"

namespace sbtool {

namespace {

// The error's meaning as the demo's report names it, in the one table of them.
std::string DescribeDosError(int code) {
  const std::string_view meaning = wire::RunErrorMeaning(code);
  return meaning.empty() ? "input/output error" : std::string(meaning);
}

std::string WhyUnreadable(const CheckResult& result) {
  switch (result.status) {
    case CheckResult::Status::kMissing:
      return "no such file";
    case CheckResult::Status::kNotRegularFile:
      return "not a regular file (the demo treats it as missing)";
    case CheckResult::Status::kTooLarge:
      return StandardInputTooLargeText();
    case CheckResult::Status::kUnreadable:
      break;
    case CheckResult::Status::kChecked:
      return {};
  }
  // kUnreadable breaks out of the switch to here. The code is padded to three digits, so 5 prints
  // as "005".
  char code[8];
  std::snprintf(code, sizeof code, "%03d", result.error.code);
  return Message({"cannot be read (", DescribeDosError(result.error.code),
                  "); the demo would end with run-time error ", code});
}

}  // namespace

CheckedFile CheckFile(const std::string& file, const std::string& stdin_name,
                      std::size_t max_shown) {
  const bool named_input = IsStandardInput(file) && !stdin_name.empty();
  CheckResult result =
      named_input ? CheckStandardInput(stdin_name, max_shown) : CheckModelFile(file, max_shown);
  // The user's own file name wins; standard input goes by stdin_name, or by "<stdin>" when that is
  // empty.
  const std::string name = !IsStandardInput(file) ? file : named_input ? stdin_name : "<stdin>";
  // Only the findings are moved out: status and error stay in result for the test below and for
  // WhyUnreadable.
  CheckedFile checked{name,         std::move(result.findings), result.points,
                      result.lines, result.not_shown,           result.fmt_refuses_line};
  if (result.status != CheckResult::Status::kChecked) {
    Finding unreadable;
    unreadable.code = DiagnosticCode::kUnreadable;
    unreadable.line = 0;
    unreadable.message = WhyUnreadable(result);
    // Added after the check has applied max_shown, so the limit cannot drop it.
    checked.findings.push_back(std::move(unreadable));
  }
  return checked;
}

CheckedFile CheckText(const std::string& file, std::string_view bytes, std::size_t max_shown) {
  CheckResult result = CheckModelTextAs(bytes, file, max_shown);
  return CheckedFile{file,         std::move(result.findings), result.points,
                     result.lines, result.not_shown,           result.fmt_refuses_line};
}

std::string NotShownText(const SeverityCounts& more) {
  // Errors do not count here: a tally of errors alone gives an empty text.
  if (more.warnings + more.notes == 0) return {};
  const auto count = [](std::size_t n, std::string_view noun) {
    return Message({std::to_string(n), " ", noun, n == 1 ? "" : "s"});
  };
  // "16280 more warnings and 16280 notes", or "3 more notes"
  std::string counted;
  // The first part alone carries "more": 1 warning and 2 notes give "1 more warning and 2 notes".
  if (more.warnings > 0) counted = count(more.warnings, "more warning");
  if (more.notes > 0)
    counted +=
        counted.empty() ? count(more.notes, "more note") : " and " + count(more.notes, "note");
  return Message({"too many ", more.warnings > 0 ? "warnings" : "notes", "; ", counted,
                  " not shown (--max-diagnostics changes the limit)"});
}

}  // namespace sbtool
