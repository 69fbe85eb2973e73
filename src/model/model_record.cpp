/*
 * Tells a record line's kind by its keyword and converts its fixed columns, which both parsers cut
 * out through FieldText.
 */
#include "model/model_record.h"

namespace wire {

std::string_view FieldText(std::string_view line, FieldColumns columns) {
  // Columns count from 1, offsets from 0: column 11 is offset 10.
  const std::size_t start = columns.first - 1;
  // substr throws for a start past the end; a width past it is merely cut, so a 12-character line
  // gives two characters for columns 11-13.
  if (start >= line.size()) return {};
  return line.substr(start, columns.width);
}

RecordKind KindOfRecord(std::string_view line) {
  if (line.starts_with(kPointKeyword)) return RecordKind::kPoint;
  if (line.starts_with(kLineKeyword)) return RecordKind::kLine;
  return RecordKind::kOther;
}

PointRecord ParsePointRecord(std::string_view line) {
  PointRecord record;
  record.number = ConvertInteger(FieldText(line, kPointNumberColumns));
  for (std::size_t i = 0; i < record.coordinates.size(); ++i)
    record.coordinates[i] = ConvertReal(FieldText(line, kPointCoordinateColumns[i]));
  return record;
}

LineRecord ParseLineRecord(std::string_view line) {
  LineRecord record;
  for (std::size_t i = 0; i < record.ends.size(); ++i)
    record.ends[i] = ConvertInteger(FieldText(line, kLineEndColumns[i]));
  return record;
}

}  // namespace wire
