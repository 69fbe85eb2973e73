#pragma once

#include <string>

#include "sbtool/check/checked_file.h"

namespace sbtool {

// A file's findings as a compiler prints them, for a terminal or a log:
//
//   Cube.SB:4:20: warning: X in columns 17-23 reads as 0: a blank follows ... [SB030]
//   Point       1    1.5            0         0
//                      ^~~~
//
// then its notes and a closing summary line. Control bytes of the record's text are shown as
// \xNN and the caret line follows them. `color` adds the terminal's colours.
void HumanReport(const CheckedFile& file, bool color, const ReportSink& sink);

// The findings alone, without the summary (for `fmt`, whose errors read as `check`'s).
void HumanFindings(const CheckedFile& file, bool color, const ReportSink& sink);

}  // namespace sbtool
