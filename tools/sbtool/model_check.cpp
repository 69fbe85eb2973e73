#include "sbtool/model_check.h"

#include <sys/stat.h>

#include <string>

#include "platform/dos/runtime_error.h"
#include "platform/dos/text_reader.h"
#include "sbtool/file_name_check.h"
#include "sbtool/record_checker.h"
#include "sbtool/standard_input.h"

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
                      std::optional<Finding> name_finding) {
  RecordChecker checker(box);
  wire::TextLine line;
  while (reader.ReadLine(line)) checker.Check(line);
  if (reader.error().Failed()) return Unreadable(reader.error());
  checker.CheckCtrlZ(reader);
  if (!reader.Close()) return Unreadable(reader.error());

  CheckResult result;
  if (name_finding) result.findings.push_back(std::move(*name_finding));
  for (Finding& finding : checker.Finish()) result.findings.push_back(std::move(finding));
  result.points = checker.points();
  result.lines = checker.lines();
  result.index = checker.TakeIndex();
  return result;
}

// Standard input has no file name: it is checked as a model drawn in the big box.
CheckResult CheckStandardInput() {
  std::string bytes;
  const wire::FileError error = ReadStandardInput(bytes);
  if (error.Failed()) return Unreadable(error);
  return CheckModelText(bytes, "");
}

}  // namespace

CheckResult CheckModelTextAs(std::string_view bytes, const std::filesystem::path& path) {
  if (path.empty()) return CheckModelText(bytes, "");
  wire::TextReader reader(bytes);
  return CheckText(reader, ModelBox::ForFileName(path.filename().string()), CheckFileName(path));
}

CheckResult CheckModelFile(const std::filesystem::path& path) {
  if (IsStandardInput(path)) return CheckStandardInput();
  struct stat info {};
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
  return CheckText(reader, ModelBox::ForFileName(path.filename().string()), CheckFileName(path));
}

CheckResult CheckModelText(std::string_view bytes, std::string_view file_name) {
  wire::TextReader reader(bytes);
  return CheckText(reader, ModelBox::ForFileName(std::string(file_name)), std::nullopt);
}

}  // namespace sbtool
