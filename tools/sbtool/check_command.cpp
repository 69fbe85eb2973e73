#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime_error.h"
#include "sbtool/commands.h"
#include "sbtool/model_check.h"

namespace sbtool {
namespace {

std::string Count(std::size_t n, const std::string& noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string DescribeDosError(int code) {
  switch (code) {
    case wire::kErrorFileNotFound:
      return "file not found";
    case wire::kErrorPathNotFound:
      return "path not found";
    case wire::kErrorTooManyOpenFiles:
      return "too many open files";
    case wire::kErrorAccessDenied:
      return "access denied";
    case wire::kErrorDriveNotReady:
      return "drive not ready";
    case wire::kErrorReadFault:
      return "read fault";
    default:
      return "input/output error";
  }
}

// Prints what was found in `file`; returns the file's exit status.
int Report(const std::string& file, const CheckResult& result) {
  switch (result.status) {
    case CheckResult::Status::kMissing:
      std::cerr << "sbtool check: " << file << ": no such file\n";
      return 2;
    case CheckResult::Status::kNotRegularFile:
      std::cerr << "sbtool check: " << file
                << ": not a regular file (the demo treats it as missing)\n";
      return 2;
    case CheckResult::Status::kUnreadable: {
      char code[8];
      std::snprintf(code, sizeof code, "%03d", result.error.code);
      std::cerr << "sbtool check: " << file << ": cannot be read ("
                << DescribeDosError(result.error.code) << "); the demo would end with "
                << "run-time error " << code << "\n";
      return 2;
    }
    case CheckResult::Status::kChecked:
      break;
  }
  for (const Finding& finding : result.findings)
    std::cout << file << ':' << finding.line << ':' << finding.column
              << ": warning: " << finding.message << '\n';
  std::cout << file << ": " << Count(result.points, "point") << ", " << Count(result.lines, "line")
            << ", " << Count(result.findings.size(), "warning") << '\n';
  return result.findings.empty() ? 0 : 1;
}

int Check(const std::vector<std::string>& files) {
  int status = 0;
  for (const std::string& file : files)
    status = std::max(status, Report(file, CheckModelFile(file)));
  return status;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exit_status) {
  CLI::App* check = app.add_subcommand("check", "Explain how model files load");
  auto files = std::make_shared<std::vector<std::string>>();
  check->add_option("FILE", *files, "Model files to check")->required();
  check->footer(
      "Prints FILE:LINE:COLUMN: warning: MESSAGE for every line that loads differently\n"
      "from how it reads, then a summary line per file.\n"
      "Exit status: 0 nothing to say; 1 warnings; 2 a file cannot be read.\n");
  check->callback([files, &exit_status] { exit_status = Check(*files); });
}

}  // namespace sbtool
