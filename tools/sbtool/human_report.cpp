/*
 * Builds a compiler-style text report of one checked file. For each finding, Printer appends a
 * heading, then, when the finding has a line, the record and a caret line under it, then the
 * headings of its notes; a summary of counts ends the report. Everything accumulates in Printer's
 * one string, which Take moves out at the end, and colour codes are added only when colour is on.
 */
#include "sbtool/human_report.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "sbtool/message.h"

namespace sbtool {
namespace {

constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kCaretColor = "\x1b[1;32m";

std::string_view ColorOf(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "\x1b[1;31m";
    case Severity::kWarning:
      return "\x1b[1;35m";
    case Severity::kNote:
      return "\x1b[1;30m";
  }
  return kBold;
}

// How many characters byte `column` of `source` takes when printed (Printable's \xNN is 4).
std::size_t WidthAt(std::string_view source, std::size_t column) {
  // Columns count from 1. One past the end takes one character, so a caret can stand after the
  // text: at column 6 of a 5-byte record.
  if (column > source.size()) return 1;
  const auto byte = static_cast<unsigned char>(source[column - 1]);
  return byte >= 0x20 && byte < 0x7F ? 1 : 4;
}

// Appends the caret under `column` and a ~ under every other column of first..last.
void AppendCaretLine(std::string& out, std::string_view source, const Finding& finding) {
  // For the bytes A, tab, B with the caret on column 2 and the range 2..3, the tab prints as four
  // characters, so the result is a space, ^, ~~~ and then ~. `start` marks where this line begins
  // in `out`, so trimming cannot reach earlier text.
  const std::size_t start = out.size();
  // The caret may lie beyond the range, so the loop runs to whichever ends later.
  const std::size_t end = std::max(finding.last_column, finding.column);
  for (std::size_t column = 1; column <= end; ++column) {
    const std::size_t width = WidthAt(source, column);
    const bool underlined = column >= finding.first_column && column <= finding.last_column;
    if (column == finding.column) {
      out += '^';
      out.append(width - 1, underlined ? '~' : ' ');
    } else {
      out.append(width, underlined ? '~' : ' ');
    }
  }
  const std::size_t last = out.find_last_not_of(' ');
  out.resize(last == std::string::npos || last < start ? start : last + 1);
}

void AppendNumber(std::string& out, std::size_t n) {
  // Room for the 20 digits of the largest 64-bit value, so the conversion cannot run out of space.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, result.ptr);
}

class Printer {
 public:
  // Printer keeps a reference to the file name, so the name must outlive it.
  Printer(const std::string& file, bool color, std::size_t expected_size)
      : file_(file), color_(color) {
    out_.reserve(expected_size);
  }

  void Heading(std::int32_t line, std::size_t column, Severity severity, std::string_view message,
               std::string_view code) {
    Paint(kBold);
    out_ += file_;
    if (line > 0) {
      out_ += ':';
      AppendNumber(out_, static_cast<std::size_t>(line));
      out_ += ':';
      AppendNumber(out_, column);
    }
    out_ += ": ";
    Paint(ColorOf(severity));
    out_ += NameOf(severity);
    out_ += ": ";
    // The reset ends the severity's colour, so the message is bold in the default colour.
    Paint(kReset);
    Paint(kBold);
    out_ += message;
    if (!code.empty()) {
      out_ += " [";
      out_ += code;
      out_ += ']';
    }
    Paint(kReset);
    out_ += '\n';
  }

  void Source(const Finding& finding) {
    AppendPrintable(out_, finding.source);
    out_ += '\n';
    Paint(kCaretColor);
    AppendCaretLine(out_, finding.source, finding);
    Paint(kReset);
    out_ += '\n';
  }

  void Text(std::string_view text) { out_ += text; }
  std::string Take() { return std::move(out_); }

 private:
  void Paint(std::string_view code) {
    if (color_) out_ += code;
  }

  const std::string& file_;
  bool color_ = false;
  std::string out_;
};

std::string Count(std::size_t n, std::string_view noun) {
  return Message({std::to_string(n), " ", noun, n == 1 ? "" : "s"});
}

}  // namespace

std::string HumanReport(const CheckedFile& file, bool color) {
  // About what a finding takes: its heading, the record and the caret line.
  constexpr std::size_t kBytesPerFinding = 256;
  Printer printer(file.name, color, (file.findings.size() + 1) * kBytesPerFinding);
  for (const Finding& finding : file.findings) {
    printer.Heading(finding.line, finding.column, finding.severity(), finding.message,
                    InfoOf(finding.code).id);
    if (finding.line > 0) printer.Source(finding);
    for (const Note& note : finding.notes)
      printer.Heading(note.line, note.column, Severity::kNote, note.message, {});
  }
  const SeverityCounts counts = CountSeverities(file);
  printer.Text(
      Message({file.name, ": ", Count(file.points, "point"), ", ", Count(file.lines, "line"), "; ",
               Count(counts.errors, "error"), ", ", Count(counts.warnings, "warning"), ", ",
               Count(counts.notes, "note"), "\n"}));
  return printer.Take();
}

}  // namespace sbtool
