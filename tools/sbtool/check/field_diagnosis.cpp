/*
 * Finds out whether a Point or Line record loads as its author wrote it, and words the one finding
 * that says where it does not. DiagnoseFields drops plain records first, then has FormatRecord
 * split the line into the author's words, which run parallel to the fields of RecordFields. When a
 * word cannot be written, the first error message decides the finding, and RepairRecord may supply
 * a fix. Otherwise the line and its reformatted text are both converted as the loader would, and
 * the first unequal value picks the field to name.
 */
#include "sbtool/check/field_diagnosis.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "model/field_conversion.h"
#include "sbtool/format/record_format.h"
#include "sbtool/text/double_chars.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

using FormatSeverity = FormatMessage::Severity;

// A record's fields as the loader reads them, each as a Real (a point number fits one exactly).
std::vector<wire::Real> LoadedValues(std::string_view text) {
  // The number of values tells LoadsAs the kind: four for a point, two for a line, none for the
  // rest.
  switch (wire::KindOfRecord(text)) {
    case wire::RecordKind::kPoint: {
      const wire::PointRecord record = wire::ParsePointRecord(text);
      const auto& [x, y, z] = record.coordinates;
      // The values stand in the order of RecordFields, since DiagnoseFields uses the index of an
      // unequal value to pick the field and the word.
      return {static_cast<wire::Real>(record.number.value), x.value, y.value, z.value};
    }
    case wire::RecordKind::kLine: {
      const wire::LineRecord record = wire::ParseLineRecord(text);
      return {static_cast<wire::Real>(record.ends[0].value),
              static_cast<wire::Real>(record.ends[1].value)};
    }
    case wire::RecordKind::kOther:
      break;
  }
  return {};
}

std::string Columns(wire::FieldColumns columns) {
  if (columns.width == 1) return Message({"column ", std::to_string(columns.first)});
  return Message({"columns ", std::to_string(columns.first), "-", std::to_string(columns.last())});
}

std::string ColumnCount(std::size_t n) {
  return n == 1 ? "one column" : Count(n, "column");
}

// Whether a tab stands in the field's columns before the word (which stands in them).
bool TabInFieldBefore(std::string_view text, const RecordField& field, const FieldWord& word) {
  const wire::FieldColumns columns = field.columns;
  // A word beginning in the field's first column has nothing before it there. For a field from
  // column 11 and a word at 14, the search below covers columns 11 to 13.
  if (word.column <= columns.first || word.column > columns.last()) return false;
  return text.substr(columns.first - 1, word.column - columns.first).find('\t') !=
         std::string_view::npos;
}

// Why the loader does not read `word` as the field the author wrote it for, in a few words.
std::string WhereItStands(std::string_view text, const RecordField& field, const FieldWord& word) {
  const wire::FieldColumns columns = field.columns;
  const std::string own = Message({"its ", Columns(columns)});
  // The order of these tests matters, since each relies on the earlier ones having failed. The tab
  // goes first because a word behind one may also run past the field or end short of it.
  if (TabInFieldBefore(text, field, word))
    return Message({"follows a tab in ", own, ", and the loader skips blanks only"});
  if (word.column > columns.last())
    return Message({"stands in ", Columns({word.column, word.text.size()}), ", right of ", own});
  // For a field in columns 11-20, a word in 18-22 runs two columns past.
  if (word.last() > columns.last())
    return Message({"runs ", ColumnCount(word.last() - columns.last()), " past ", own});
  if (word.last() < columns.first)
    return Message({"stands in ", Columns({word.column, word.text.size()}), ", left of ", own});
  // A word in 8-20 for the field 11-20 ends where it should but loses its first three columns.
  if (word.column < columns.first)
    return word.last() == columns.last()
               ? Message({"is wider than ", own, " (its first ",
                          ColumnCount(columns.first - word.column), " are lost)"})
               : Message({"begins left of ", own});
  if (word.last() < columns.last())
    return Message({"is not right-aligned in ", own, " (a number must end in column ",
                    std::to_string(columns.last()), ")"});
  // What is left begins inside the field and ends in its last column, so the word itself is well
  // placed and something else in the field must have changed the value.
  return Message({"shares ", own, " with other text"});
}

// A tab before `column` is one column to the loader, however far an editor shows it.
std::string TabNote(std::string_view text, const RecordField& field, const FieldWord& word) {
  // WhereItStands already tells of a tab inside the field. Column 0 marks an empty field, and
  // subtracting 1 from it below would wrap around and search the whole line.
  if (TabInFieldBefore(text, field, word) || word.column == 0) return {};
  const std::size_t tab = text.substr(0, word.column - 1).find('\t');
  if (tab == std::string_view::npos) return {};
  return Message({" (the tab in column ", std::to_string(tab + 1),
                  " is one column to the loader, not a jump to a tab stop)"});
}

std::string Quoted(const RecordField& field, std::string_view word) {
  return Message({field.what, " '", Printable(word), "'"});
}

// The slip that RepairRecord corrected, in the author's words.
std::string SlipText(std::string_view word) {
  // A word with both slips, such as '1O,5', is described by its letter alone.
  return word.find_first_of("Oo") != std::string_view::npos ? "has the letter O for a zero"
                                                            : "has a comma for its decimal point";
}

Finding Start(DiagnosticCode code, const wire::TextLine& line, const RecordField& field,
              const FieldWord& word) {
  Finding finding;
  finding.code = code;
  finding.line = line.number;
  finding.column = word.column;
  // The word, and the field's columns too where it stands in them.
  const bool in_field = word.column <= field.columns.last() && word.last() >= field.columns.first;
  // The caret stays on the word while the underline covers both: a word in 18-22 and a field in
  // 11-20 give 11-22. A word wholly outside its field is underlined alone.
  finding.first_column = in_field ? std::min(word.column, field.columns.first) : word.column;
  finding.last_column =
      in_field ? std::max(word.last(), field.columns.last()) : std::max(word.column, word.last());
  finding.source = line.text;
  return finding;
}

// Whether every field of the record holds a number the loader reads (or nothing), with blanks
// between the fields and after the last: the common case, which loads as written, told
// without reading the author's words.
bool PlainRecord(std::string_view text) {
  // False means only that the record needs a closer look, not that it loads wrongly.
  const wire::RecordKind kind = wire::KindOfRecord(text);
  const std::span<const RecordField> fields = RecordFields(kind);
  if (fields.empty()) return false;
  const auto blank = [text](std::size_t from, std::size_t to) {  // 0-based, [from, to)
    // Columns past the end of a short line count as blank.
    to = std::min(to, text.size());
    return from >= to || text.find_first_not_of(' ', from) >= to;
  };
  // `end` is the 0-based position just after the part already checked, which equals the 1-based
  // number of its last column.
  std::size_t end =
      kind == wire::RecordKind::kPoint ? wire::kPointKeyword.size() : wire::kLineKeyword.size();
  for (const RecordField& field : fields) {
    if (!blank(end, field.columns.first - 1)) return false;
    const std::string_view held = wire::FieldText(text, field.columns);
    end = field.columns.last();
    // An empty field is accepted without converting it, since the author wrote nothing there.
    if (blank(field.columns.first - 1, end)) continue;
    const wire::FieldFault fault =
        field.real ? wire::ConvertReal(held).fault : wire::ConvertInteger(held).fault;
    if (fault != wire::FieldFault::kNone) return false;
  }
  // Only the character right after the last field counts: text touching the number may belong to
  // it, text after a blank does not.
  return text.size() <= end || text[end] == ' ';
}

}  // namespace

std::string LoadsAs(std::string_view text) {
  const std::vector<wire::Real> values = LoadedValues(text);
  if (values.size() == 4)
    return Message({"point ", DoubleChars(values[0]), " at (", DoubleChars(values[1]), ", ",
                    DoubleChars(values[2]), ", ", DoubleChars(values[3]), ")"});
  if (values.size() == 2)
    return Message(
        {"a line from point ", DoubleChars(values[0]), " to point ", DoubleChars(values[1])});
  return {};
}

std::optional<FieldDiagnosis> DiagnoseFields(const wire::TextLine& line) {
  if (PlainRecord(line.text)) return std::nullopt;
  const std::optional<FormattedRecord> record = FormatRecord(line.text);
  if (!record) return std::nullopt;
  const std::span<const RecordField> fields = RecordFields(record->kind);
  // The kind is asked of the line itself, because LoadsAs would return an empty string for one the
  // loader skips.
  const std::string loads = wire::KindOfRecord(line.text) == wire::RecordKind::kOther
                                ? std::string("the loader skips the line")
                                : Message({"the record loads as ", LoadsAs(line.text)});
  // A line the loader cuts keeps its fields, but a fix from its first 255 characters would
  // join the rest of it to them.
  const bool fixable = line.length <= wire::TextLine::kMaxLength;
  const auto field_at = [&](std::size_t column) {
    std::size_t i = 0;
    while (i + 1 < record->words.size() && record->words[i].column != column) ++i;
    // When no word begins in that column, this is the index of the last word.
    return i;
  };

  if (record->Failed()) {
    const auto errors =
        std::count_if(record->messages.begin(), record->messages.end(),
                      [](const FormatMessage& m) { return m.severity == FormatSeverity::kError; });
    // A failed record is taken to hold at least one error message, so `first` points at one.
    const auto first =
        std::find_if(record->messages.begin(), record->messages.end(),
                     [](const FormatMessage& m) { return m.severity == FormatSeverity::kError; });
    const std::size_t i = field_at(first->column);
    const std::optional<RepairedRecord> repaired = RepairRecord(line.text);
    const bool slip = repaired && repaired->text != line.text;
    const std::string_view text = record->words[i].text;
    // A word with a suggestion, or one that does not convert even when taken alone, is no number.
    // One that converts can only have failed for its width.
    const bool no_number =
        !first->suggestion.empty() ||
        (fields[i].real ? wire::ConvertReal(text).Failed() : wire::ConvertInteger(text).Failed());
    FieldDiagnosis diagnosis{Start(slip        ? DiagnosticCode::kNumberSlip
                                   : no_number ? DiagnosticCode::kNumberReadsZero
                                               : DiagnosticCode::kNumberTooWide,
                                   line, fields[i], record->words[i]),
                             true};
    Finding& finding = diagnosis.finding;
    // The message names the first field itself, so three errors give a count of 2 here.
    const std::string more =
        errors > 1
            ? Message({" (and ", Count(static_cast<std::size_t>(errors - 1), "more field"), ")"})
            : std::string();
    if (!slip) {
      finding.message = Message({first->message, more, "; ", loads});
      return diagnosis;
    }
    finding.message =
        Message({Quoted(fields[i], record->words[i].text), " ", SlipText(record->words[i].text),
                 more, ": ", loads, "; did you mean '", first->suggestion, "'?"});
    if (!fixable) return diagnosis;
    // A comma can only have been the decimal point; a letter O may stand for more than a zero.
    const bool guess =
        std::any_of(record->messages.begin(), record->messages.end(), [&](const FormatMessage& m) {
          // Every failed word is looked at, not just the one named, because the single edit below
          // rewrites them all.
          return m.severity == FormatSeverity::kError &&
                 record->words[field_at(m.column)].text.find_first_of("Oo") != std::string::npos;
        });
    // The edit replaces the whole line, since mending one field can move the others.
    finding.fixes.push_back(
        Fix{Message({"read '", Printable(record->words[i].text), "' as ", first->suggestion,
                     more.empty() ? "" : " and the like", ", the fields in their columns"}),
            {Edit{line.number, 1, line.text.size(), repaired->text}},
            guess ? Applicability::kGuess : Applicability::kCertain});
    return diagnosis;
  }

  // Every word can be written from here on, so only the placing can be at fault. Both texts go
  // through the same conversion, which makes exact comparison of the values sound.
  const std::vector<wire::Real> loaded = LoadedValues(line.text);
  const std::vector<wire::Real> meant = LoadedValues(record->text);
  std::size_t i = 0;
  while (i < loaded.size() && loaded[i] == meant[i]) ++i;
  // Words out of their columns give no finding as long as the values come out equal. A line the
  // loader skips has no values and leaves here too.
  if (i == loaded.size()) return std::nullopt;
  // The loader read something into a field the author left empty: it spilled from the word
  // before, which is the one to name.
  std::size_t named = i;
  while (named > 0 && record->words[named].column == 0) --named;
  FieldWord word = record->words[named];
  // With no word at or before the unequal field, an empty one in the field's first column gives
  // the caret a place.
  if (word.column == 0) word = FieldWord{fields[named].columns.first, ""};
  FieldDiagnosis diagnosis{Start(DiagnosticCode::kOutOfColumns, line, fields[named], word), false};
  Finding& finding = diagnosis.finding;
  finding.message =
      Message({Quoted(fields[named], word.text), " ", WhereItStands(line.text, fields[named], word),
               TabNote(line.text, fields[named], word), ": ", loads});
  for (const FormatMessage& note : record->messages)
    finding.notes.push_back(Note{line.number, note.column, note.message});
  // The fix keeps the default kCertain, so `check --fix` applies it.
  if (fixable)
    finding.fixes.push_back(Fix{"put the fields in their columns, as `sbtool fmt` writes them",
                                {Edit{line.number, 1, line.text.size(), record->text}}});
  return diagnosis;
}

}  // namespace sbtool
