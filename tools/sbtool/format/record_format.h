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
  std::size_t length = 0;  // of the word it is about
  Severity severity = Severity::kNote;
  std::string message;
  std::string suggestion;  // for an error: the word the author likely meant, or empty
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

// A record as `fmt` writes it once the slips its errors name are corrected ("80,5" read as
// "80.5"); `slip` is the first such error. Nothing when the line is no record or still fails.
struct RepairedRecord {
  std::string text;
  std::optional<FormatMessage> slip;
};
std::optional<RepairedRecord> RepairRecord(std::string_view line);

}  // namespace sbtool
