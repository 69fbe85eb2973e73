#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sbtool {

// Something `sbtool fmt` tells the author about a line: a note (a value was rounded to fit) or
// an error (a value it cannot write: nothing is written for the file).
struct FormatMessage {
  enum class Severity { kNote, kError };

  std::size_t column = 1;
  Severity severity = Severity::kNote;
  std::string message;
};

struct FormattedRecord {
  std::string text;
  std::vector<FormatMessage> messages;

  bool Failed() const;
};

// A "Point" or "Line" record with its fields written where the loader reads them, numbers
// right-aligned, any further text kept after them. The fields are the words after the keyword,
// separated by blanks or tabs; a line whose words already stand each inside one field keeps
// them in those fields (so an empty field stays empty). A record whose keyword the author
// indented, or after a byte order mark, starts in column 1 (with a note: the demo skipped it).
// Nothing for a line that is no record, or is one only because its first word begins with a
// keyword ("Points ...").
std::optional<FormattedRecord> FormatRecord(std::string_view line);

}  // namespace sbtool
