/*
 * Turns a model held in a file, on standard input or in a buffer into a CheckResult. The entry
 * points settle which ModelBox applies and whether the path earns a finding of its own, then give
 * a TextReader to CheckText, which feeds one RecordChecker line by line until the text ends or the
 * checker stops. A failed read comes back as a bare status, without the findings gathered so far;
 * running out of memory is thrown instead.
 */
#include "sbtool/check/model_check.h"

#include <sys/stat.h>

#include <string>

#include "platform/dos/runtime_error.h"
#include "platform/dos/text_reader.h"
#include "sbtool/check/file_name_check.h"
#include "sbtool/check/record_checker.h"
#include "sbtool/io/standard_input.h"

namespace sbtool {
namespace {

// Memory that ran out while reading says nothing about the file: it ends the command, as it
// would end the demo.
CheckResult Unreadable(const wire::FileError& error) {
  if (error.code == wire::kErrorOutOfMemory) throw wire::RunError(error.code, error.site);
  CheckResult result;
  result.status = CheckResult::Status::kUnreadable;
  result.error = error;
  return result;
}

CheckResult WithStatus(CheckResult::Status status) {
  CheckResult result;
  result.status = status;
  return result;
}

// Checks every line `reader` gives; `name_finding` is what the file's name calls for.
CheckResult CheckText(wire::TextReader& reader, const ModelBox& box,
                      std::optional<Finding> name_finding, std::size_t max_shown) {
  RecordChecker checker(box, max_shown);
  wire::TextLine line;
  while (!checker.stopped() && reader.ReadLine(line)) checker.Check(line);
  // ReadLine returning false does not tell the end of the text from a failure, so the error is
  // asked for before anything is reported.
  if (reader.error().Failed()) return Unreadable(reader.error());
  // A checker that stopped on a full list left lines unread, so a Ctrl-Z is looked into only when
  // the lines ran out.
  if (!checker.stopped()) checker.CheckCtrlZ(reader);
  if (!reader.Close()) return Unreadable(reader.error());

  CheckResult result;
  // The name's finding goes in front of the line findings and takes no part in the `max_shown`
  // count.
  if (name_finding) result.findings.push_back(std::move(*name_finding));
  // Finish() has to run before not_shown() is read below: it drops findings beyond the limit and
  // counts them there.
  for (Finding& finding : checker.Finish()) result.findings.push_back(std::move(finding));
  result.points = checker.points();
  result.lines = checker.lines();
  result.index = checker.TakeIndex();
  result.not_shown = checker.not_shown();
  result.fmt_refuses_line = checker.fmt_refuses_line();
  return result;
}

}  // namespace

CheckResult CheckStandardInput(const std::filesystem::path& name, std::size_t max_shown) {
  std::string bytes;
  const StandardInputStatus read = ReadStandardInput(bytes);
  if (read.error.Failed()) return Unreadable(read.error);
  if (read.too_large) return WithStatus(CheckResult::Status::kTooLarge);
  return CheckModelTextAs(bytes, name, max_shown);
}

CheckResult CheckModelTextAs(std::string_view bytes, const std::filesystem::path& path,
                             std::size_t max_shown) {
  if (path.empty()) return CheckModelText(bytes, "", max_shown);
  wire::TextReader reader(bytes);
  return CheckText(reader, ModelBox::ForFileName(path.filename().string()), CheckFileName(path),
                   max_shown);
}

CheckResult CheckModelFile(const std::filesystem::path& path, std::size_t max_shown) {
  // Standard input has no file name: it is checked as a model drawn in the big box.
  if (IsStandardInput(path)) return CheckStandardInput({}, max_shown);
  struct stat info {};
  // Asked before Open, so that a path stat cannot find gets kMissing and not the kUnreadable of a
  // failed open.
  if (::stat(path.c_str(), &info) != 0) return WithStatus(CheckResult::Status::kMissing);
  wire::TextReader reader;
  switch (reader.Open(path)) {
    case wire::TextReader::OpenStatus::kFailed:
      return Unreadable(reader.error());
    case wire::TextReader::OpenStatus::kNotRegularFile:
      return WithStatus(CheckResult::Status::kNotRegularFile);
    case wire::TextReader::OpenStatus::kOpened:
      break;
  }
  return CheckText(reader, ModelBox::ForFileName(path.filename().string()), CheckFileName(path),
                   max_shown);
}

CheckResult CheckModelText(std::string_view bytes, std::string_view file_name,
                           std::size_t max_shown) {
  wire::TextReader reader(bytes);
  // The temporary name need not outlive this call: the box's `model` views the scene's table, not
  // the argument.
  return CheckText(reader, ModelBox::ForFileName(std::string(file_name)), std::nullopt, max_shown);
}

}  // namespace sbtool
