#pragma once

#include <span>
#include <string>

#include "sbtool/check/checked_file.h"

namespace sbtool {

// A report for programs, written file by file as the files are checked, so that its memory
// is one file's findings (as many as are shown) whatever the number or size of the files.
//
// kJson: one JSON array, one object per diagnostic on a line of its own:
//   {"file", "line", "column", "end_column", "severity", "code", "message",
//    "notes": [{"line", "column", "message"}...], "fixes": [...]}
// "column" is where the caret points, "end_column" the last column of the field it marks
// (both from 1); a diagnostic about the file as a whole has null for all three. A file with
// diagnostics beyond --max-diagnostics ends with a note of code null that counts them.
//
// kSarif: a SARIF 2.1.0 log, the format code scanning tools read: one run of sbtool whose
// rules are every diagnostic code; what was not shown is a tool execution notification.
class MachineReport {
 public:
  enum class Format { kJson, kSarif };

  MachineReport(Format format, ReportSink sink);
  MachineReport(const MachineReport&) = delete;
  MachineReport& operator=(const MachineReport&) = delete;

  void Add(const CheckedFile& file);
  // Closes the report; nothing may be added after it.
  void Finish();

 private:
  void Send(bool force = false);

  Format format_;
  ReportSink sink_;
  std::string out_;  // sent in chunks
  const char* separator_ = "\n";
  std::string notifications_;  // SARIF's, one a file at most, written at the end
};

// The JSON report of `files`.
void JsonReport(std::span<const CheckedFile> files, const ReportSink& sink);

}  // namespace sbtool
