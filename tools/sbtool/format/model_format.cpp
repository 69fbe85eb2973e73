/*
 * Formats a model file line by line: FormatRecord rewrites the records, other lines pass through,
 * and messages gain their line number on the way.
 */
#include "sbtool/format/model_format.h"

#include <algorithm>

#include "sbtool/text/source_lines.h"

namespace sbtool {

// Notes do not count: a file whose coordinates were merely rounded has not failed.
bool FormattedFile::Failed() const {
  return std::any_of(messages.begin(), messages.end(), [](const FileFormatMessage& message) {
    return message.message.severity == FormatMessage::Severity::kError;
  });
}

FormattedFile FormatModelText(std::string_view bytes) {
  const SourceLines source = SplitSourceLines(bytes);
  FormattedFile file;
  // Half as much again leaves room for padding and added CRs: 100 bytes reserve 150. More still
  // fits, at the cost of a reallocation.
  file.text.reserve(bytes.size() + bytes.size() / 2);
  std::int32_t number = 0;
  for (const std::string_view line : source.lines) {
    ++number;
    if (std::optional<FormattedRecord> record = FormatRecord(line)) {
      // A record it cannot write keeps its text; its errors say why.
      if (record->Failed()) {
        file.text += line;
      } else {
        file.text += record->text;
      }
      for (FormatMessage& message : record->messages)
        file.messages.push_back(FileFormatMessage{number, std::move(message)});
    } else {
      file.text += line;
    }
    file.text += "\r\n";
  }
  file.text += source.tail;
  return file;
}

}  // namespace sbtool
