#include "sbtool/model_check.h"

#include <sys/stat.h>

#include "platform/text_reader.h"
#include "sbtool/file_name_check.h"
#include "sbtool/record_checker.h"

namespace sbtool {
namespace {

CheckResult Unreadable(const wire::FileError& error) {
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

}  // namespace

CheckResult CheckModelFile(const std::filesystem::path& path) {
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
  RecordChecker checker;
  wire::TextLine line;
  while (reader.ReadLine(line)) checker.Check(line);
  if (reader.error().Failed()) return Unreadable(reader.error());
  checker.CheckCtrlZ(reader);
  if (!reader.Close()) return Unreadable(reader.error());

  CheckResult result;
  if (auto name = CheckFileName(path)) result.findings.push_back(std::move(*name));
  for (Finding& finding : checker.Finish()) result.findings.push_back(std::move(finding));
  result.points = checker.points();
  result.lines = checker.lines();
  return result;
}

}  // namespace sbtool
