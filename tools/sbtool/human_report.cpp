#include "sbtool/human_report.h"

#include <algorithm>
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
  if (column > source.size()) return 1;
  const auto byte = static_cast<unsigned char>(source[column - 1]);
  return byte >= 0x20 && byte < 0x7F ? 1 : 4;
}

// The caret under `column` and a ~ under every other column of first..last.
std::string CaretLine(std::string_view source, const Finding& finding) {
  std::string line;
  const std::size_t end = std::max(finding.last_column, finding.column);
  for (std::size_t column = 1; column <= end; ++column) {
    const std::size_t width = WidthAt(source, column);
    const bool underlined = column >= finding.first_column && column <= finding.last_column;
    if (column == finding.column) {
      line += '^';
      line.append(width - 1, underlined ? '~' : ' ');
    } else {
      line.append(width, underlined ? '~' : ' ');
    }
  }
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

class Printer {
 public:
  Printer(const std::string& file, bool color) : file_(file), color_(color) {}

  void Heading(std::int32_t line, std::size_t column, Severity severity, std::string_view message,
               std::string_view code) {
    Paint(kBold);
    out_ += file_;
    if (line > 0) out_ += Message({":", std::to_string(line), ":", std::to_string(column)});
    out_ += ": ";
    Paint(ColorOf(severity));
    out_ += NameOf(severity);
    out_ += ": ";
    Paint(kReset);
    Paint(kBold);
    out_ += message;
    if (!code.empty()) out_ += Message({" [", code, "]"});
    Paint(kReset);
    out_ += '\n';
  }

  void Source(const Finding& finding) {
    out_ += Printable(finding.source);
    out_ += '\n';
    Paint(kCaretColor);
    out_ += CaretLine(finding.source, finding);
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
  Printer printer(file.name, color);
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
