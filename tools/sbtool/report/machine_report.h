#pragma once

#include <span>
#include <string>

#include "sbtool/check/checked_file.h"

namespace sbtool {

// The findings of all files as one JSON array, one object per diagnostic:
//   {"file", "line", "column", "end_column", "severity", "code", "message",
//    "notes": [{"line", "column", "message"}...]}
// "column" is where the caret points, "end_column" the last column of the field it marks
// (both from 1); a diagnostic about the file as a whole has null for all three.
void JsonReport(std::span<const CheckedFile> files, const ReportSink& sink);

// The same as a SARIF 2.1.0 log, the format code scanning tools read: one run of sbtool whose
// rules are every diagnostic code.
std::string SarifReport(std::span<const CheckedFile> files);

}  // namespace sbtool
