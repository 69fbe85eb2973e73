/*
 * Checks a model's text record by record and gathers findings with their places in the source.
 * Check takes the lines in file order, since points seen so far decide what a later line joins and
 * whether a number is a duplicate. Records are parsed with the model's own parsers, and the column
 * checks then explain where the text and the values read from it part ways. CheckCtrlZ follows the
 * last line, and Finish comes last, as it moves the findings out.
 */
#include "sbtool/record_checker.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <type_traits>

#include "model/model_list.h"
#include "model/model_point.h"
#include "platform/dos/find_file.h"
#include "sbtool/double_chars.h"
#include "sbtool/message.h"

namespace sbtool {
namespace {

using wire::FieldColumns;
using wire::FieldFault;

// The last value of each layout is the first column after the keyword or the previous field. The
// columns from there up to the field belong to no field, and CheckGap looks for text in them.
constexpr FieldLayout kPointNumber{"point number", wire::kPointNumberColumns,
                                   wire::kPointKeyword.size() + 1};
constexpr std::array<FieldLayout, 3> kCoordinates{
    FieldLayout{"X", wire::kPointCoordinateColumns[0], wire::kPointNumberColumns.last() + 1},
    FieldLayout{"Y", wire::kPointCoordinateColumns[1], wire::kPointCoordinateColumns[0].last() + 1},
    FieldLayout{"Z", wire::kPointCoordinateColumns[2],
                wire::kPointCoordinateColumns[1].last() + 1}};
constexpr std::array<FieldLayout, 2> kLineEnds{
    FieldLayout{"first point number", wire::kLineEndColumns[0], wire::kLineKeyword.size() + 1},
    FieldLayout{"second point number", wire::kLineEndColumns[1],
                wire::kLineEndColumns[0].last() + 1}};

constexpr std::size_t kMaxList = wire::ModelList<wire::ModelPoint>::kMaxCount;

// Only a space is blank. A tab counts as text here, as it does in the searches for ' ' in the
// column checks.
bool IsBlank(char c) {
  return c == ' ';
}
bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string Columns(FieldColumns columns) {
  return Message({"columns ", std::to_string(columns.first), "-", std::to_string(columns.last())});
}

std::string ValueText(wire::Integer value) {
  return std::to_string(value);
}
std::string ValueText(wire::Real value) {
  return DoubleChars(value);
}

// Only a number out of range gets a hint added, because the limits depend on the type of the
// field.
template <typename Value>
std::string FaultText(const wire::FieldValue<Value>& field) {
  std::string text(wire::DescribeFieldFault(field.fault));
  if (field.fault != FieldFault::kOutOfRange) return text;
  if constexpr (std::is_same_v<Value, wire::Real>)
    return Message({text, " (magnitude at most 1.7E38, exponent -63..63)"});
  else
    return Message({text, " (a decimal number must fit 32 bits)"});
}

// The text at 1-based columns first..last of `text`, as far as it exists.
std::string_view ColumnText(std::string_view text, std::size_t first, std::size_t last) {
  // `first` must be at least 1. A gap of no width arrives with `last` below `first` and gives an
  // empty text. For "ABCDE", columns 2 to 9 give "BCDE": from offset 1, min(9, 5) - 2 + 1 = 4
  // characters.
  if (first > text.size() || last < first) return {};
  return text.substr(first - 1, std::min(last, text.size()) - first + 1);
}

// The letters a line begins with, for naming what it was read as.
std::string_view LeadingWord(std::string_view text) {
  const auto end = std::find_if_not(text.begin(), text.end(), IsAsciiLetter);
  // The cap of 20 keeps a long run of letters from filling the message.
  return text.substr(0, std::min<std::size_t>(end - text.begin(), 20));
}

// Findings at the same line and column compare as equal, so a stable sort leaves them in the order
// in which the checks added them.
bool InOrder(const Finding& a, const Finding& b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

}  // namespace

RecordChecker::RecordChecker(const ModelBox& box) : reach_(box) {
  // Room for a finding on every record of a full-size model, so that a long list is never
  // moved as it grows; capacity that is not used is never touched.
  findings_.reserve(2 * kMaxList);
}

// Returns the stored finding so that the caller can attach notes to it at once. The reference must
// not be kept, as a later finding may move the vector's elements. The marked range is widened
// where needed so that it never ends before it begins.
Finding& RecordChecker::Add(DiagnosticCode code, const wire::TextLine& line, std::size_t column,
                            std::size_t first, std::size_t last, std::string message) {
  Finding finding;
  finding.code = code;
  finding.line = line.number;
  finding.column = column;
  finding.first_column = first;
  finding.last_column = std::max(first, last);
  finding.message = std::move(message);
  finding.source = line.text;
  findings_.push_back(std::move(finding));
  return findings_.back();
}

Finding& RecordChecker::Add(DiagnosticCode code, const wire::TextLine& line,
                            const FieldColumns& columns, std::size_t column, std::string message) {
  return Add(code, line, column, columns.first, columns.last(), std::move(message));
}

void RecordChecker::Check(const wire::TextLine& line) {
  // Kept for CheckCtrlZ, which runs after the reading loop and may have to show this line again.
  last_line_.number = line.number;
  last_line_.text = line.text;
  const std::size_t first = findings_.size();
  CheckShape(line);
  switch (wire::KindOfRecord(line.text)) {
    case wire::RecordKind::kPoint:
      CheckPoint(line);
      break;
    case wire::RecordKind::kLine:
      CheckLine(line);
      break;
    case wire::RecordKind::kOther:
      CheckOther(line);
      break;
  }
  // A line's findings come in the order of the checks; the file's, in line order.
  if (findings_.size() - first > 1)
    std::stable_sort(findings_.begin() + static_cast<std::ptrdiff_t>(first), findings_.end(),
                     InOrder);
}

void RecordChecker::CheckShape(const wire::TextLine& line) {
  // The finding points at the first column that is lost. The length is that of the whole line, not
  // of the part that was kept.
  if (line.length > wire::TextLine::kMaxLength)
    Add(DiagnosticCode::kLongLine, line, wire::TextLine::kMaxLength + 1,
        wire::TextLine::kMaxLength + 1, wire::TextLine::kMaxLength + 1,
        Message({"line is ", std::to_string(line.length), " characters long; only the first ",
                 std::to_string(wire::TextLine::kMaxLength), " are read"}));
  if (line.end == wire::LineEnd::kLf && !lf_reported_) {
    lf_reported_ = true;
    Add(DiagnosticCode::kLfLineEnd, line, line.length + 1, line.length + 1, line.length + 1,
        "line ends with LF alone; it loads, but model files end lines with CR LF "
        "(reported for the first such line only)");
  }
}

// A record is known by how its line begins, so a longer word that starts with the keyword makes a
// record too. When this returns true the callers skip the column checks, which would only complain
// about ordinary prose, but still count the record and use its values.
bool RecordChecker::CheckKeywordWord(const wire::TextLine& line, std::string_view keyword) {
  const std::string_view text = line.text;
  // The size test must come first, since the character looked at is the one just after the
  // keyword.
  if (text.size() <= keyword.size() || !IsAsciiLetter(text[keyword.size()])) return false;
  Add(DiagnosticCode::kKeywordPrefix, line, 1, 1, LeadingWord(text).size(),
      Message({"'", LeadingWord(text), "' is read as a ", keyword,
               " record only because it begins with '", keyword, "'"}));
  return true;
}

void RecordChecker::CheckPoint(const wire::TextLine& line) {
  const bool by_accident = CheckKeywordWord(line, wire::kPointKeyword);
  const wire::PointRecord record = wire::ParsePointRecord(line.text);
  if (!by_accident) {
    CheckField(line, kPointNumber, record.number);
    for (std::size_t i = 0; i < kCoordinates.size(); ++i)
      CheckField(line, kCoordinates[i], record.coordinates[i]);
    CheckRunsPast(line, kCoordinates.back());
  }
  // The value is used even if the field failed: a number that reads as 0 takes part as point 0,
  // and a second such point is a duplicate of it.
  const wire::Integer number = record.number.value;
  const auto [first, inserted] = first_line_of_.try_emplace(number, line.number);
  if (!inserted)
    Add(DiagnosticCode::kDuplicatePoint, line, kPointNumber.columns, kPointNumber.columns.first,
        Message({"point number ", ValueText(number), " is already defined on line ",
                 std::to_string(first->second)}))
        .notes.push_back(Note{first->second, kPointNumber.columns.first,
                              "lines join this first point of the number"});
  // Set for duplicates too, because a line with an undefined end joins the last point read,
  // whatever its number.
  last_point_ = PointSeen{number, line.number};
  const auto& [x, y, z] = record.coordinates;
  if (auto far = reach_.AddPoint(line, number, x.value, y.value, z.value))
    findings_.push_back(std::move(*far));
  // Equality, not greater-than, reports the overflow once, at the first point too many, while the
  // count goes on to the file's full number.
  if (++points_ == kMaxList + 1)
    Add(DiagnosticCode::kListFull, line, 1, 1, line.text.size(),
        Message({"point ", std::to_string(points_),
                 ": the demo ends with run-time error 214 here (at most ", std::to_string(kMaxList),
                 " points)"}));
}

void RecordChecker::CheckLine(const wire::TextLine& line) {
  const bool by_accident = CheckKeywordWord(line, wire::kLineKeyword);
  const wire::LineRecord record = wire::ParseLineRecord(line.text);
  if (!by_accident) {
    for (std::size_t i = 0; i < kLineEnds.size(); ++i)
      CheckField(line, kLineEnds[i], record.ends[i]);
    CheckRunsPast(line, kLineEnds.back());
  }
  // Returning here keeps a dropped line out of the line count and guarantees CheckEnd a last
  // point. The field checks above have already run, so faults in the numbers are still reported.
  if (!last_point_) {
    Add(DiagnosticCode::kLineBeforePoints, line, 1, 1, wire::kLineKeyword.size(),
        "a Line before the first Point is dropped: there is no point to join");
    return;
  }
  for (std::size_t i = 0; i < kLineEnds.size(); ++i)
    CheckEnd(line, kLineEnds[i], record.ends[i].value);
  // Counts only the lines that come after a point, so dropped ones do not bring the limit nearer.
  if (++lines_ == kMaxList + 1)
    Add(DiagnosticCode::kListFull, line, 1, 1, line.text.size(),
        Message({"line ", std::to_string(lines_),
                 ": the demo ends with run-time error 214 here (at most ", std::to_string(kMaxList),
                 " lines)"}));
}

// Needs last_point_ to be set, as the note reads it without a test. The map holds only the points
// above this line at this time, so an end whose point comes further down is reported as well.
void RecordChecker::CheckEnd(const wire::TextLine& line, const FieldLayout& layout,
                             wire::Integer number) {
  if (first_line_of_.contains(number)) return;
  undefined_ends_.push_back(UndefinedEnd{findings_.size(), number});
  Add(DiagnosticCode::kUndefinedEnd, line, layout.columns, layout.columns.first,
      Message({"point ", ValueText(number), " is not defined above this line"}))
      .notes.push_back(Note{last_point_->line, kPointNumber.columns.first,
                            Message({"the line joins point ", ValueText(last_point_->number),
                                     " here instead, the last point read"})});
}

namespace {

// What stands before a keyword that does not begin its line, which makes the loader skip
// the record: text editors add a byte order mark, and indenting looks harmless.
struct Hider {
  std::string_view what;
  std::size_t size = 0;  // the bytes before the keyword
};
// Strips a byte order mark, then blanks and tabs, and looks for a keyword in its exact case behind
// them. A mark followed by two blanks gives a size of 3 + 2 = 5 and is named as the mark;
// otherwise the first character decides the name.
std::optional<Hider> WhatHidesKeyword(std::string_view text) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view rest = text;
  if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
  // In a line of nothing but blanks the search gives npos, and the minimum then empties `rest`
  // instead of cutting past its end.
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  // Equal sizes mean that nothing was stripped, so nothing stands before the text.
  if (rest.size() == text.size() ||
      !(rest.starts_with(wire::kPointKeyword) || rest.starts_with(wire::kLineKeyword)))
    return std::nullopt;
  const std::size_t size = text.size() - rest.size();
  if (text.starts_with(kByteOrderMark)) return Hider{"a UTF-8 byte order mark", size};
  return Hider{text[0] == '\t' ? "a tab" : "a blank", size};
}

}  // namespace

// Looks for near misses among the lines that are no record: a keyword that does not start in
// column 1, then one in the wrong case. Other text gets no finding here.
void RecordChecker::CheckOther(const wire::TextLine& line) {
  if (const auto hider = WhatHidesKeyword(line.text)) {
    Add(DiagnosticCode::kKeywordHidden, line, 1, 1, hider->size,
        Message({"the record is not read: ", hider->what,
                 " stands before its keyword, which must begin in column 1"}));
    return;
  }
  for (const std::string_view keyword : {wire::kPointKeyword, wire::kLineKeyword}) {
    const std::string_view text = line.text;
    if (text.size() < keyword.size() ||
        !wire::EqualIgnoringAsciiCase(text.substr(0, keyword.size()), keyword))
      continue;
    // A letter right after it makes this a longer word that merely starts like a keyword, so it is
    // left alone.
    if (text.size() > keyword.size() && IsAsciiLetter(text[keyword.size()])) continue;
    Add(DiagnosticCode::kKeywordCase, line, 1, 1, keyword.size(),
        Message({"'", text.substr(0, keyword.size()),
                 "' is not a keyword, the line is skipped: keywords are written '", keyword, "'"}));
  }
}

template <typename Value>
void RecordChecker::CheckField(const wire::TextLine& line, const FieldLayout& layout,
                               const wire::FieldValue<Value>& field) {
  // An empty field is not reported as a bad number, but the gap before it is still checked, as the
  // number may stand there. The fault's offset counts from 0 within the field, so adding it to the
  // first column gives the column to point at.
  if (field.Failed() && field.fault != FieldFault::kEmpty)
    Add(DiagnosticCode::kNumberReadsZero, line, layout.columns,
        layout.columns.first + field.fault_offset,
        Message({layout.what, " in ", Columns(layout.columns), " reads as 0: ", FaultText(field)}));
  // The value goes in as a function, so it is turned into text only if a message needs it, and
  // CheckGap need not be a template.
  CheckGap(line, layout, [&field] { return ValueText(field.value); });
}

// Tells a number that starts too far left from stray text. Take a gap in columns 6-8, a field in
// 9-12 and "123456" from column 7: the gap is " 12" and column 9 holds '3', so "12" is lost and
// the field reads 3456. With a blank in column 8, the text before it would be reported as not read
// instead.
void RecordChecker::CheckGap(const wire::TextLine& line, const FieldLayout& layout,
                             const std::function<std::string()>& value) {
  const std::string_view text = line.text;
  const std::size_t first = layout.columns.first;
  const std::string_view gap = ColumnText(text, layout.gap_first, first - 1);
  const std::size_t last_text = gap.find_last_not_of(' ');
  if (last_text == std::string_view::npos) return;
  // The gap may be short because the line ends inside it. Its last character is then text with no
  // field behind it, so the line must also reach the field's first column.
  const bool touches =
      last_text + 1 == gap.size() && first <= text.size() && !IsBlank(text[first - 1]);
  if (touches) {
    // Only the run that touches the field is part of the number, so the lost text starts after the
    // gap's last blank, or at the gap's start if it has none.
    const std::size_t lost_first =
        gap.find_last_of(' ') == std::string_view::npos ? 0 : gap.find_last_of(' ') + 1;
    Add(DiagnosticCode::kNumberTooWide, line, layout.gap_first + lost_first,
        layout.gap_first + lost_first, layout.columns.last(),
        Message({layout.what, " is wider than its ", std::to_string(layout.columns.width), " ",
                 Columns(layout.columns), ": '", Printable(gap.substr(lost_first)),
                 "' is lost and it reads as ", value()}));
    return;
  }
  const std::size_t first_text = gap.find_first_not_of(' ');
  Add(DiagnosticCode::kTextNotRead, line, layout.gap_first + first_text,
      layout.gap_first + first_text, layout.gap_first + last_text,
      Message({"'", Printable(gap.substr(first_text, last_text - first_text + 1)),
               "' is not read: ", layout.what, " is read from ", Columns(layout.columns)}));
}

// Used for a record's last field. Text that overruns an earlier field lands in the gap or the
// columns of the next one and shows up in that field's checks.
void RecordChecker::CheckRunsPast(const wire::TextLine& line, const FieldLayout& layout) {
  const std::string_view text = line.text;
  const std::size_t last = layout.columns.last();
  // Both the field's last column and the one after it must hold text, which means one word crosses
  // the border. Words set apart by a blank are no finding. The size test guards the access to
  // text[last].
  if (text.size() <= last || IsBlank(text[last - 1]) || IsBlank(text[last])) return;
  // Limits the message alone; the marked columns cover the whole word.
  constexpr std::size_t kShown = 12;
  const std::string_view rest = text.substr(last);
  const std::string_view word = rest.substr(0, rest.find(' '));
  Add(DiagnosticCode::kRunsPast, line, last + 1, last + 1, last + word.size(),
      Message({layout.what, " runs past column ", std::to_string(last), ": '",
               Printable(word.substr(0, kShown)), word.size() > kShown ? "...' is" : "' is",
               " not read"}));
}

// Call this once the reader has given its last line and before Finish. A Ctrl-Z with no text after
// it costs nothing and is not reported.
void RecordChecker::CheckCtrlZ(wire::TextReader& reader) {
  if (!reader.StoppedAtCtrlZ() || !reader.TextFollowsCtrlZ()) return;
  wire::TextLine line;
  line.number = reader.CtrlZLine();
  // The text before the Ctrl-Z is the last line read, unless the Ctrl-Z begins its own.
  if (last_line_.number == line.number) line.text = last_line_.text;
  Add(DiagnosticCode::kCtrlZ, line, reader.CtrlZColumn(), reader.CtrlZColumn(),
      reader.CtrlZColumn(), "Ctrl-Z ends the file here; the text after it is not read");
}

std::vector<Finding> RecordChecker::Finish() {
  for (const UndefinedEnd& end : undefined_ends_) {
    const auto defined = first_line_of_.find(end.number);
    if (defined != first_line_of_.end())
      findings_[end.finding].notes.push_back(
          Note{defined->second, kPointNumber.columns.first,
               Message({"point ", ValueText(end.number), " is defined further down, here"})});
  }
  undefined_ends_.clear();
  // Only a Ctrl-Z on a line with other findings can stand out of order here.
  if (!std::is_sorted(findings_.begin(), findings_.end(), InOrder))
    std::stable_sort(findings_.begin(), findings_.end(), InOrder);
  // The finding on reach is known only after the last point. The binary search needs the order
  // restored above, and upper_bound puts it behind findings at the same place.
  if (auto reach = reach_.Finish())
    findings_.insert(std::upper_bound(findings_.begin(), findings_.end(), *reach, InOrder),
                     std::move(*reach));
  return std::move(findings_);
}

}  // namespace sbtool
