/*
 * Prints a checked file's findings as compiler-style text, with colour codes if asked for. Both
 * entry points build a Printer, which gathers text in one buffer, and run PrintFindings over it: a
 * heading for each finding, its source and caret lines when it has a line, then its notes. The
 * buffer goes to the sink in large chunks between findings, and a last Pass(true) must follow or
 * the tail would be lost.
 */
#include "sbtool/report/human_report.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "sbtool/text/message.h"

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
      return "\x1b[1;36m";  // cyan: black would vanish on a dark terminal
  }
  // A severity without a case above is shown in plain bold.
  return kBold;
}

// How many characters byte `column` of `source` takes when printed (Printable's \xNN is 4).
std::size_t WidthAt(std::string_view source, std::size_t column) {
  // Columns count from 1, so a column equal to the size is still the last byte. Beyond the end of
  // the line a column counts as one blank, which lets a caret or field lie past the text.
  if (column > source.size()) return 1;
  const auto byte = static_cast<unsigned char>(source[column - 1]);
  return byte >= 0x20 && byte < 0x7F ? 1 : 4;
}

// Appends the caret under `column` and a ~ under every other column of first..last.
void AppendCaretLine(std::string& out, std::string_view source, const Finding& finding) {
  // The caret may stand outside the marked field, so the range is stretched to take it in. With a
  // field of 5 to 8 and a caret at 3, the loop runs from 3 to 8: `^` at 3, a blank at 4, `~` from
  // 5 to 8.
  const std::size_t start = std::min(finding.first_column, finding.column);
  const std::size_t end = std::max(finding.last_column, finding.column);
  for (std::size_t column = 1; column < start; ++column) out.append(WidthAt(source, column), ' ');
  for (std::size_t column = start; column <= end; ++column) {
    const std::size_t width = WidthAt(source, column);
    const bool underlined = column >= finding.first_column && column <= finding.last_column;
    if (column == finding.column) {
      out += '^';
      // A byte printed as \xNN is four wide: the caret takes the first place and this fills the
      // other three, so later columns stay aligned.
      out.append(width - 1, underlined ? '~' : ' ');
    } else {
      out.append(width, underlined ? '~' : ' ');
    }
  }
  while (out.back() == ' ') out.pop_back();  // the caret itself stops this
}

// The largest 64-bit number has 20 digits, so the 24 bytes suffice and the result's error code
// needs no check.
void AppendNumber(std::string& out, std::size_t n) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, result.ptr);
}

// Keeps references to the file name and the sink, so both must outlive it.
class Printer {
 public:
  Printer(const std::string& file, bool color, const ReportSink& sink)
      : file_(file), color_(color), sink_(sink) {
    // The size is tested only after a whole finding, so the buffer runs past one chunk before it
    // is sent; the spare room usually avoids a reallocation.
    out_.reserve(2 * kChunkBytes);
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
    // Bold alone would not undo the severity's colour, so it is reset before the message is set in
    // bold.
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
    // A fix-it on the line itself is shown as compilers show one: the new text under the old.
    if (finding.fixes.size() != 1 || finding.fixes[0].edits.size() != 1) return;
    const Edit& edit = finding.fixes[0].edits[0];
    if (edit.line != finding.line) return;
    // Pads by printed width, not by column: with a tab in column 1, an edit at column 3 is
    // preceded by 4 + 1 = 5 blanks.
    for (std::size_t column = 1; column < edit.column; ++column)
      out_.append(WidthAt(finding.source, column), ' ');
    Paint(kCaretColor);
    AppendPrintable(out_, edit.replacement);
    Paint(kReset);
    out_ += '\n';
    if (finding.fixes[0].applicability == Applicability::kGuess)
      out_ += "= a guess, which `sbtool check --fix` leaves to you\n";
  }

  void Text(std::string_view text) { out_ += text; }

  // Hands what is printed so far to the sink once there is enough of it, or at the end.
  void Pass(bool at_end) {
    // At the end the sink is called even when the buffer is empty, as for a file without findings.
    if (!at_end && out_.size() < kChunkBytes) return;
    sink_(out_);
    out_.clear();
  }

 private:
  void Paint(std::string_view code) {
    if (color_) out_ += code;
  }

  static constexpr std::size_t kChunkBytes = 64 * 1024;

  const std::string& file_;
  bool color_ = false;
  const ReportSink& sink_;
  std::string out_;
};

void PrintFindings(Printer& printer, const CheckedFile& file) {
  for (const Finding& finding : file.findings) {
    printer.Heading(finding.line, finding.column, finding.severity(), finding.message,
                    InfoOf(finding.code).id);
    if (finding.line > 0) printer.Source(finding);
    for (const Note& note : finding.notes)
      printer.Heading(note.line, note.column, Severity::kNote, note.message, {});
    printer.Pass(false);
  }
}

}  // namespace

void HumanFindings(const CheckedFile& file, bool color, const ReportSink& sink) {
  Printer printer(file.name, color, sink);
  PrintFindings(printer, file);
  printer.Pass(true);
}

void HumanReport(const CheckedFile& file, bool color, const ReportSink& sink) {
  Printer printer(file.name, color, sink);
  PrintFindings(printer, file);
  const SeverityCounts counts = CountSeverities(file);
  if (const std::string more = NotShownText(file); !more.empty())
    printer.Text(Message({file.name, ": ", more, "\n"}));
  printer.Text(
      Message({file.name, ": ", Count(file.points, "point"), ", ", Count(file.lines, "line"), "; ",
               Count(counts.errors, "error"), ", ", Count(counts.warnings, "warning"), ", ",
               Count(counts.notes, "note"), "\n"}));
  printer.Pass(true);
}

}  // namespace sbtool
