#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_record.h"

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

// A field of a record: its name in messages, its columns, and whether it holds a coordinate.
struct RecordField {
  std::string_view what;
  wire::FieldColumns columns;
  bool real = false;
};

// The fields of a Point or of a Line record, in their order; none for any other line. The one
// table of fields that `fmt` writes by and `check` reads the author's words by.
std::span<const RecordField> RecordFields(wire::RecordKind kind);

// The word of the line that `fmt` took for a field, where the author wrote it (column from 1;
// 0: the author wrote nothing for that field).
struct FieldWord {
  std::size_t column = 0;
  std::string text;

  std::size_t last() const { return column + text.size() - 1; }
};

struct FormattedRecord {
  std::string text;
  std::vector<FormatMessage> messages;
  wire::RecordKind kind = wire::RecordKind::kOther;
  std::vector<FieldWord> words;  // one per field of RecordFields(kind)

  bool Failed() const;
};

// A "Point" or "Line" record with its fields written where the loader reads them, numbers
// right-aligned, any further text kept after them. The fields are the words after the keyword,
// separated by blanks or tabs; a line whose words already stand each inside one field keeps
// them in those fields (so an empty field stays empty). A record whose keyword the author
// indented, or after a byte order mark, starts in column 1 (with a note: the demo skipped it).
// Nothing for a line that is no record, or is one only because its first word begins with a
// keyword ("Points ..."). A record at a time, as an editor formats what it can of a text and
// leaves the rest.
std::optional<FormattedRecord> FormatRecord(std::string_view line);

// A record as `fmt` writes it once the slips its errors name are corrected ("80,5" read as
// "80.5"); `slip` is the first such error. Nothing when the line is no record or still fails.
struct RepairedRecord {
  std::string text;
  std::optional<FormatMessage> slip;
};
std::optional<RepairedRecord> RepairRecord(std::string_view line);

}  // namespace sbtool
