// The studio's calls into the model checker and the formatter: the very code of `sbtool check`
// and `sbtool fmt`, in a program of the page's own. They take the text in memory (no file
// system, which keeps the program small) and return their answer as text in a buffer that the
// caller frees: one item a line, its fields separated by tabs.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "sbtool/check/model_check.h"
#include "sbtool/format/model_format.h"

namespace {

char* Copied(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Tabs and line ends never come inside a field.
std::string Field(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

void AddItem(std::string& out, long line, std::size_t first, std::size_t last,
             std::string_view severity, std::string_view code, const std::string& message) {
  out += std::to_string(line) + '\t' + std::to_string(first) + '\t' + std::to_string(last) + '\t' +
         std::string(severity) + '\t' + std::string(code) + '\t' + Field(message) + '\n';
}

}  // namespace

extern "C" {

// `sbtool check` of the model text `bytes` (`length` of them) named `name`: a first line
// POINTS LINES, as the demo loads them; then its findings, one a line: LINE FIRST_COLUMN
// LAST_COLUMN SEVERITY CODE MESSAGE; a finding's notes follow it as lines of severity "note"
// with the same code.
EMSCRIPTEN_KEEPALIVE char* wire_web_check(const char* bytes, int length, const char* name) {
  const sbtool::CheckResult result =
      sbtool::CheckModelText(std::string_view(bytes, static_cast<std::size_t>(length)), name);
  std::string out = std::to_string(result.points) + '\t' + std::to_string(result.lines) + '\n';
  for (const sbtool::Finding& finding : result.findings) {
    const sbtool::CodeInfo& info = sbtool::InfoOf(finding.code);
    AddItem(out, finding.line, finding.first_column, finding.last_column,
            sbtool::NameOf(info.severity), info.id, finding.message);
    for (const sbtool::Note& note : finding.notes) {
      AddItem(out, note.line, note.column, note.column, "note", info.id, note.message);
    }
  }
  return Copied(out);
}

// `sbtool fmt` of the model text `bytes`: "ok" and a line end, then the formatted text; or
// "error" and a line end, then LINE COLUMN MESSAGE a line for each reason it cannot be done.
EMSCRIPTEN_KEEPALIVE char* wire_web_format(const char* bytes, int length) {
  const sbtool::FormattedFile formatted =
      sbtool::FormatModelText(std::string_view(bytes, static_cast<std::size_t>(length)));
  if (!formatted.Failed()) return Copied("ok\n" + formatted.text);
  std::string out = "error\n";
  for (const sbtool::FileFormatMessage& message : formatted.messages) {
    if (message.message.severity != sbtool::FormatMessage::Severity::kError) continue;
    out += std::to_string(message.line) + '\t' + std::to_string(message.message.column) + '\t' +
           Field(message.message.message) + '\n';
  }
  return Copied(out);
}

}  // extern "C"
