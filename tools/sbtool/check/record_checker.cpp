/*
 * Checks a model's records line by line, joining them as the loader does, and gathers the
 * findings. Check() sends a line through CheckShape and then the check for its kind of record;
 * these share the points seen, the first point of each number and the points that misread records
 * meant to define. A line's findings are sorted and trimmed before the next line comes, which
 * keeps findings_ searchable by line. CheckCtrlZ follows the last line, and Finish(), called once
 * at the end, adds what only the whole file can tell and gives the findings away.
 */
#include "sbtool/check/record_checker.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "model/model_list.h"
#include "model/model_point.h"
#include "platform/dos/find_file.h"
#include "sbtool/check/field_diagnosis.h"
#include "sbtool/format/record_format.h"
#include "sbtool/text/message.h"
#include "sbtool/text/slip_correction.h"

namespace sbtool {
namespace {

using wire::FieldColumns;

constexpr std::size_t kMaxList = wire::ModelList<wire::ModelPoint>::kMaxCount;

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The letters a line begins with, for naming what it was read as.
std::string_view LeadingWord(std::string_view text) {
  const auto end = std::find_if_not(text.begin(), text.end(), IsAsciiLetter);
  // At most 20 letters, so that a line which is one long run of letters does not fill the message
  // that quotes it.
  return text.substr(0, std::min<std::size_t>(end - text.begin(), 20));
}

// Compares the place alone: findings at the same line and column count as equal, and the stable
// sorts and merges below leave them in the order they were added.
bool InOrder(const Finding& a, const Finding& b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// The record as `fmt` writes it, slips corrected, as the one edit that mends `line`. Nothing
// for a line the loader cuts (a fix from its first 255 characters would join the rest to it)
// or one that needs no change.
std::optional<RepairedRecord> RepairOf(const wire::TextLine& line, std::string_view meant) {
  if (line.length > wire::TextLine::kMaxLength) return std::nullopt;
  std::optional<RepairedRecord> repaired = RepairRecord(meant);
  if (!repaired || repaired->text == line.text) return std::nullopt;
  return repaired;
}

// One edit replaces the line from column 1 over its whole text. RepairOf refuses lines that the
// loader cuts, so `line.text` is the complete line here.
Fix RecordFix(const wire::TextLine& line, std::string text, std::string description,
              Applicability applicability) {
  return Fix{std::move(description),
             {Edit{line.number, 1, line.text.size(), std::move(text)}},
             applicability};
}

// The findings that name a record's cause, to which what follows from it is noted.
bool IsCause(const Finding& finding) {
  switch (finding.code) {
    case DiagnosticCode::kKeywordPrefix:
    case DiagnosticCode::kKeywordCase:
    case DiagnosticCode::kKeywordHidden:
    case DiagnosticCode::kKeywordNear:
    case DiagnosticCode::kNumberReadsZero:
    case DiagnosticCode::kNumberTooWide:
    case DiagnosticCode::kOutOfColumns:
    case DiagnosticCode::kNumberSlip:
      return true;
    default:
      return false;
  }
}

}  // namespace

RecordChecker::RecordChecker(const ModelBox& box, std::size_t max_shown)
    : reach_(box), max_shown_(max_shown) {
  // Room for a finding on every record of a full-size model, so that a long list is never
  // moved as it grows; capacity that is not used is never touched.
  findings_.reserve(2 * kMaxList);
  points_seen_.reserve(kMaxList);
  index_.points.reserve(kMaxList);
  index_.lines.reserve(kMaxList);
  first_point_of_.reserve(kMaxList);
  edge_line_.reserve(kMaxList);
}

// The reference returned points into findings_ and holds only until the next finding is added, so
// a caller finishes its notes and fixes first. `last` is raised to `first` where needed, so the
// underlined range never runs backwards.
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
  // Kept for after the last line: CheckCtrlZ quotes the text, and Finish places the missing line
  // end by the number and length.
  last_line_.number = line.number;
  last_line_.text = line.text;
  last_line_.length = line.length;
  const std::size_t first = findings_.size();
  const std::size_t points_before = points_seen_.size();
  const std::size_t ends_before = undefined_ends_.size();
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
  // Compared with the size after trimming, to tell whether this line lost a finding.
  const std::size_t kept = findings_.size();
  KeepShown(first, shown_);
  // Only the records that the checks at the end look up again are noted, so that the list
  // stays within the lists' limits however many lines are skipped.
  const bool looked_up_again =
      points_seen_.size() > points_before || undefined_ends_.size() > ends_before;
  if (findings_.size() < kept && looked_up_again) trimmed_lines_.push_back(line.number);
}

// Packs the findings from `first` on in place. Errors stay and are not counted; warnings and notes
// stay while `shown` is below the limit, and those dropped are added to not_shown_ together with
// their attached notes. With a limit of 2, a warning, an error, a note and a warning keep the
// first three and count the last as not shown.
void RecordChecker::KeepShown(std::size_t first, std::size_t& shown) {
  if (max_shown_ == 0) return;
  auto kept = findings_.begin() + static_cast<std::ptrdiff_t>(first);
  for (auto it = kept; it != findings_.end(); ++it) {
    const Severity severity = it->severity();
    if (severity == Severity::kError || shown < max_shown_) {
      if (severity != Severity::kError) ++shown;
      if (kept != it) *kept = std::move(*it);
      ++kept;
      continue;
    }
    ++(severity == Severity::kWarning ? not_shown_.warnings : not_shown_.notes);
    not_shown_.notes += it->notes.size();
  }
  findings_.erase(kept, findings_.end());
}

// The binary search works because Check() appends line numbers in the order the lines are read.
bool RecordChecker::Trimmed(std::int32_t line) const {
  return std::binary_search(trimmed_lines_.begin(), trimmed_lines_.end(), line);
}

void RecordChecker::CheckShape(const wire::TextLine& line) {
  if (line.length > wire::TextLine::kMaxLength)
    Add(DiagnosticCode::kLongLine, line, wire::TextLine::kMaxLength + 1,
        wire::TextLine::kMaxLength + 1, wire::TextLine::kMaxLength + 1,
        Message({"line is ", std::to_string(line.length), " characters long; only the first ",
                 std::to_string(wire::TextLine::kMaxLength), " are read"}));
  // Overwritten by every line, so after the last one it tells whether the file's final line has no
  // line end.
  last_line_unended_ = line.end == wire::LineEnd::kNone;
  if (line.end != wire::LineEnd::kLf) return;
  ++lf_lines_;
  if (lf_lines_ <= kMaxLineEndEdits) {
    // Inserts a CR and replaces nothing. The column comes from `length`, not from the text, so it
    // is right even in a line longer than what was read.
    lf_edits_.push_back(Edit{line.number, line.length + 1, 0, "\r"});
  } else if (!lf_edits_.empty()) {
    lf_edits_ = {};  // too many for one fix: no list, and no memory held for one
  }
  if (lf_lines_ == 1) {
    Add(DiagnosticCode::kLfLineEnd, line, line.length + 1, line.length + 1, line.length + 1,
        "line ends with LF alone; it loads, but model files end lines with CR LF "
        "(reported for the first such line only)");
  }
}

// Tells a real keyword from a longer word that merely begins with one; `line` must already begin
// with `keyword`. A keyword followed by a digit, a blank or nothing is kKeyword. A longer word is
// kSlip when it is near this same keyword and the record can be repaired, otherwise kAccident.
// Either way the loader reads the record, so the callers go on to handle its numbers.
RecordChecker::KeywordWord RecordChecker::CheckKeywordWord(const wire::TextLine& line,
                                                           std::string_view keyword) {
  const std::string_view text = line.text;
  if (text.size() <= keyword.size() || !IsAsciiLetter(text[keyword.size()]))
    return KeywordWord::kKeyword;
  const std::string_view word = LeadingWord(text);
  // The keyword takes the place of the whole word: "Pointt 5" is tried as "Point 5".
  const std::string meant = Message({keyword, text.substr(word.size())});
  const std::optional<RepairedRecord> repaired =
      NearKeyword(word) == keyword ? RepairOf(line, meant) : std::nullopt;
  Finding& finding =
      Add(DiagnosticCode::kKeywordPrefix, line, 1, 1, word.size(),
          Message({"'", word, "' is read as a ", keyword, " record only because it begins with '",
                   keyword, "': it loads as ", LoadsAs(text), repaired ? "; did you mean '" : "",
                   repaired ? keyword : "", repaired ? "'?" : ""}));
  if (!repaired) return KeywordWord::kAccident;
  // The word may be a comment's after all.
  finding.fixes.push_back(RecordFix(line, repaired->text,
                                    Message({"write the record as a ", keyword, " record"}),
                                    Applicability::kGuess));
  return KeywordWord::kSlip;
}

void RecordChecker::CheckPoint(const wire::TextLine& line) {
  // The fields are diagnosed only when the keyword is sound, since the `||` below stops at a
  // misread word; one misread record thus gets one cause.
  const KeywordWord word = CheckKeywordWord(line, wire::kPointKeyword);
  // What follows from a misread record's numbers is the misreading's noise, not news.
  const bool misread = word != KeywordWord::kKeyword || CheckRecordFields(line);
  const wire::PointRecord record = wire::ParsePointRecord(line.text);
  const wire::Integer number = record.number.value;
  // try_emplace leaves an existing entry alone, so a number keeps leading to its first point, the
  // one that Lines join.
  const auto [first, inserted] = first_point_of_.try_emplace(number, points_seen_.size());
  if (!inserted && !misread) {
    const std::int32_t first_line = points_seen_[first->second].line;
    Add(DiagnosticCode::kDuplicatePoint, line, wire::kPointNumberColumns,
        wire::kPointNumberColumns.first,
        Message({"point number ", std::to_string(number), " is already defined on line ",
                 std::to_string(first_line)}))
        .notes.push_back(Note{first_line, wire::kPointNumberColumns.first,
                              "lines join this first point of the number"});
  }
  last_point_ = points_seen_.size();
  // The fourth value keeps AddUnusedPoints from reporting a repeated or misread point again; the
  // text is stored so that it can quote the line after reading has ended.
  points_seen_.push_back(PointSeen{number, line.number, false, !inserted || misread, line.text});
  const auto& [x, y, z] = record.coordinates;
  index_.points.push_back(ModelIndex::Point{line.number, number, {x.value, y.value, z.value}});
  // Misread points are measured as well, because the loader draws them with the values it read.
  if (auto far = reach_.AddPoint(line, number, x.value, y.value, z.value))
    findings_.push_back(std::move(*far));
  // A list of exactly kMaxList points is still accepted; the point after it is the one that stops
  // the check.
  if (++points_ == kMaxList + 1) ListFull(line, "point");
}

void RecordChecker::CheckLine(const wire::TextLine& line) {
  const KeywordWord word = CheckKeywordWord(line, wire::kLineKeyword);
  const bool misread = word != KeywordWord::kKeyword || CheckRecordFields(line);
  const wire::LineRecord record = wire::ParseLineRecord(line.text);
  // Returns before the Line is counted or indexed, and before *last_point_ is used below, which
  // needs at least one point.
  if (!last_point_) {
    Add(DiagnosticCode::kLineBeforePoints, line, 1, 1, wire::kLineKeyword.size(),
        "a Line before the first Point is dropped: there is no point to join");
    return;
  }
  std::array<std::size_t, 2> ends{};
  std::array<bool, 2> defined{};
  for (std::size_t i = 0; i < wire::kLineEndColumns.size(); ++i) {
    const wire::Integer number = record.ends[i].value;
    const auto found = first_point_of_.find(number);
    ends[i] = found != first_point_of_.end() ? found->second : *last_point_;
    points_seen_[ends[i]].used = true;
    defined[i] = found != first_point_of_.end();
    if (defined[i] || misread) continue;
    // A point its author wrote on a line the loader skips or misreads: what follows from that
    // is told with the cause, once.
    if (const auto meant = meant_points_.find(number); meant != meant_points_.end())
      NoteConsequence(meant->second, line, wire::kLineEndColumns[i].first, number);
    else
      CheckEnd(line, wire::kLineEndColumns[i], number);
  }
  // An accidental Line whose ends are undefined gets no finding for each end, as `misread` is set;
  // what it joins goes into the one message about its word instead.
  if (word == KeywordWord::kAccident && !(defined[0] && defined[1])) SayWhatItJoins(line, ends);
  if (word == KeywordWord::kKeyword && !misread && defined[0] && defined[1])
    CheckEdge(line, record, ends);
  // Misread Lines go into the index too, with the points that really get joined, since it mirrors
  // the loader and not the author's intent.
  index_.lines.push_back(
      ModelIndex::Line{line.number, {record.ends[0].value, record.ends[1].value}, ends, defined});
  if (++lines_ == kMaxList + 1) ListFull(line, "line");
}

void RecordChecker::ListFull(const wire::TextLine& line, std::string_view what) {
  // CheckText asks for this flag before each read, so this record is the last one checked.
  stopped_ = true;
  Add(DiagnosticCode::kListFull, line, 1, 1, line.text.size(),
      Message({what, " ", std::to_string(kMaxList + 1),
               ": the demo ends with run-time error 214 here (at most ", std::to_string(kMaxList),
               " ", what, "s); it reads no further, and neither does check"}));
}

void RecordChecker::CheckEdge(const wire::TextLine& line, const wire::LineRecord& record,
                              const std::array<std::size_t, 2>& ends) {
  const std::string from = std::to_string(record.ends[0].value);
  const std::string to = std::to_string(record.ends[1].value);
  // Compares places in points_seen_, not the written numbers, as do the edge keys below.
  if (ends[0] == ends[1]) {
    Add(DiagnosticCode::kSelfLine, line, wire::kLineEndColumns[1], wire::kLineEndColumns[1].first,
        Message({"the line joins point ", from, " to itself: it draws a single dot"}));
    return;
  }
  const auto [low, high] = std::minmax(ends[0], ends[1]);
  // Ordering the two indices makes a Line and its reverse the same edge: ends 2 and 5, or 5 and 2,
  // both give 2 in the upper half and 5 in the lower. Each index has to fit in 32 bits.
  const std::uint64_t key = (static_cast<std::uint64_t>(low) << 32) | high;
  const auto [first, inserted] = edge_line_.try_emplace(key, line.number);
  if (inserted) return;
  Add(DiagnosticCode::kDuplicateEdge, line, 1, 1, wire::kLineEndColumns[1].last(),
      Message({"points ", from, " and ", to, " are joined already, on line ",
               std::to_string(first->second)}))
      .notes.push_back(Note{first->second, 1, "the line that joins them first"});
}

// Needs findings_ in line order, which Check() keeps up. The result is null when the line has no
// cause or its finding was trimmed, and the pointer holds only until findings_ next changes.
Finding* RecordChecker::CauseOn(std::int32_t line) {
  auto at = std::lower_bound(findings_.begin(), findings_.end(), line,
                             [](const Finding& f, std::int32_t l) { return f.line < l; });
  for (; at != findings_.end() && at->line == line; ++at)
    if (IsCause(*at)) return &*at;
  return nullptr;
}

// Attaches a Line's wrong join to the finding on the record that should have defined the point,
// rather than reporting the Line. The first three are named; the fourth adds a note that says "1
// more Line", and later ones rewrite that note with the new count and line.
void RecordChecker::NoteConsequence(MeantPoint& meant, const wire::TextLine& line,
                                    std::size_t column, wire::Integer number) {
  // A few Lines are named one by one; the rest are counted in a last note.
  constexpr std::size_t kNamed = 3;
  Finding* cause = CauseOn(meant.line);
  if (cause == nullptr) {
    // The cause was trimmed, so count the notes it would have carried: three named ones and the
    // summary, four at most.
    if (++meant.named <= kNamed + 1) ++not_shown_.notes;
    return;
  }
  const PointSeen& last = points_seen_[*last_point_];
  if (++meant.named <= kNamed) {
    cause->notes.push_back(
        Note{line.number, column,
             Message({"this Line names point ", std::to_string(number), ", and joins point ",
                      std::to_string(last.number), " instead (the last point read)"})});
    return;
  }
  const std::string more =
      Message({Count(meant.named - kNamed, "more Line"), " name point ", std::to_string(number),
               ", the last on line ", std::to_string(line.number)});
  if (meant.named == kNamed + 1)
    cause->notes.push_back(Note{0, 0, more});
  else
    cause->notes.back().message = more;
}

void RecordChecker::SayWhatItJoins(const wire::TextLine& line,
                                   const std::array<std::size_t, 2>& ends) {
  Finding* cause = CauseOn(line.number);
  if (cause == nullptr) return;
  const std::string from = std::to_string(points_seen_[ends[0]].number);
  const std::string to = std::to_string(points_seen_[ends[1]].number);
  cause->message += Message(
      {", which joins point ", from, ends[0] == ends[1] ? " to itself" : " to point ",
       ends[0] == ends[1] ? "" : to, " (a number not defined above joins the last point read)"});
}

void RecordChecker::CheckEnd(const wire::TextLine& line, const FieldColumns& columns,
                             wire::Integer number) {
  // Remembered even if the finding is trimmed later: only Finish can tell whether the number is
  // defined further down.
  undefined_ends_.push_back(UndefinedEnd{line.number, columns.first, number});
  Finding& finding =
      Add(DiagnosticCode::kUndefinedEnd, line, columns, columns.first,
          Message({"point ", std::to_string(number), " is not defined above this line"}));
  const PointSeen& last = points_seen_[*last_point_];
  finding.notes.push_back(Note{last.line, wire::kPointNumberColumns.first,
                               Message({"the line joins point ", std::to_string(last.number),
                                        " here instead, the last point read"})});
}

namespace {

// What stands before a keyword that does not begin its line, which makes the loader skip
// the record: text editors add a byte order mark, and indenting looks harmless.
struct Hider {
  std::string_view what;
  std::size_t size = 0;  // the bytes before the keyword
};
std::optional<Hider> WhatHidesKeyword(std::string_view text) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view rest = text;
  if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
  // On a line of nothing but blanks the search gives npos; the minimum turns that into removing
  // everything, and the empty rest then matches no keyword.
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  if (rest.size() == text.size() ||
      !(rest.starts_with(wire::kPointKeyword) || rest.starts_with(wire::kLineKeyword)))
    return std::nullopt;
  // Counts the mark and the blanks together: a three-byte mark and two blanks give 5, and the
  // keyword begins in column 6.
  const std::size_t size = text.size() - rest.size();
  if (text.starts_with(kByteOrderMark)) return Hider{"a UTF-8 byte order mark", size};
  return Hider{text[0] == '\t' ? "a tab" : "a blank", size};
}

}  // namespace

void RecordChecker::CheckOther(const wire::TextLine& line) {
  const std::string_view text = line.text;
  if (const auto hider = WhatHidesKeyword(text)) {
    Finding& finding = Add(DiagnosticCode::kKeywordHidden, line, 1, 1, hider->size,
                           Message({"the record is not read: ", hider->what,
                                    " stands before its keyword, which must begin in column 1"}));
    // WhatHidesKeyword has made sure that one of the two keywords stands here, so what is not a
    // Point is a Line.
    const std::string_view keyword = text.substr(hider->size).starts_with(wire::kPointKeyword)
                                         ? wire::kPointKeyword
                                         : wire::kLineKeyword;
    if (const std::optional<FormattedRecord> record = FormatRecord(text);
        record && record->Failed() && fmt_refuses_line_ == 0)
      fmt_refuses_line_ = line.number;
    // Nothing is meant by what stands before a keyword.
    CheckSkippedRecord(line, finding, keyword, text, Applicability::kCertain);
    return;
  }
  const std::string_view word = LeadingWord(text);
  // Two slips ("Pnt") only before a whole record: short words two letters from a keyword
  // begin many a comment.
  constexpr std::size_t kShortestTwoSlips = 3;
  // A distance of one slip is tried first; the wider search below runs only when that finds
  // nothing and the word has at least three letters.
  std::optional<std::string_view> keyword = NearKeyword(word);
  const bool two_slips =
      !keyword && word.size() >= kShortestTwoSlips && (keyword = NearKeyword(word, 2)).has_value();
  if (!keyword) return;
  const std::string meant = Message({*keyword, text.substr(word.size())});
  // A word near a keyword starts many a comment; only one followed by fields is a slip.
  const bool case_only = wire::EqualIgnoringAsciiCase(word, *keyword);
  // A keyword wrong only in its case is reported even when no repair exists; CheckSkippedRecord
  // then simply adds no fix.
  if (!case_only && !RepairRecord(meant)) return;
  if (two_slips && !WholeRecord(meant)) return;
  Finding& finding =
      Add(case_only ? DiagnosticCode::kKeywordCase : DiagnosticCode::kKeywordNear, line, 1, 1,
          word.size(),
          Message({"'", word, "' is not a keyword, the line is skipped: did you mean '", *keyword,
                   "'?", case_only ? " (keywords are matched with their case)" : ""}));
  // A lower-case keyword may be how its author turned the record off; a word that was never
  // a keyword may be a comment's: either way a guess.
  CheckSkippedRecord(line, finding, *keyword, meant, Applicability::kGuess);
}

// Columns count from 1, so a word at column 0 has no place in the text and the record is not
// whole.
bool RecordChecker::WholeRecord(std::string_view meant) {
  const std::optional<FormattedRecord> record = FormatRecord(meant);
  return record && std::none_of(record->words.begin(), record->words.end(),
                                [](const FieldWord& word) { return word.column == 0; });
}

// Adds the fix to a skipped record's finding. `finding` refers into findings_, so nothing may be
// added to that list in here.
void RecordChecker::CheckSkippedRecord(const wire::TextLine& line, Finding& finding,
                                       std::string_view keyword, std::string_view meant,
                                       Applicability applicability) {
  std::optional<RepairedRecord> repaired = RepairOf(line, meant);
  if (!repaired) return;
  // Remembers the number that the repaired Point would define, so that CheckLine sends later Lines
  // naming it to NoteConsequence and not to CheckEnd. The first record to mean a number keeps it.
  // The number has to be read before the text is moved into the fix.
  if (keyword == wire::kPointKeyword)
    meant_points_.try_emplace(wire::ParsePointRecord(repaired->text).number.value,
                              MeantPoint{line.number});
  finding.fixes.push_back(RecordFix(
      line, std::move(repaired->text),
      Message({"write the line as a ", keyword, " record that the loader reads"}), applicability));
}

// Returns true when the fields were diagnosed as misread, which the callers take as the sign to
// hold back findings drawn from the numbers.
bool RecordChecker::CheckRecordFields(const wire::TextLine& line) {
  std::optional<FieldDiagnosis> diagnosis = DiagnoseFields(line);
  if (!diagnosis) return false;
  if (diagnosis->fmt_refuses && fmt_refuses_line_ == 0) fmt_refuses_line_ = line.number;
  Finding& finding = diagnosis->finding;
  // Relies on the first edit of the first fix holding the whole corrected record, since its
  // replacement is parsed as a Point. This comes before the finding is moved into the list.
  if (wire::KindOfRecord(line.text) == wire::RecordKind::kPoint && !finding.fixes.empty())
    meant_points_.try_emplace(
        wire::ParsePointRecord(finding.fixes.front().edits.front().replacement).number.value,
        MeantPoint{line.number});
  findings_.push_back(std::move(finding));
  return true;
}

void RecordChecker::CheckCtrlZ(wire::TextReader& reader) {
  // Stored before the early return, because Finish needs it even when no text follows the Ctrl-Z.
  stopped_at_ctrl_z_ = reader.StoppedAtCtrlZ();
  if (!reader.StoppedAtCtrlZ() || !reader.TextFollowsCtrlZ()) return;
  wire::TextLine line;
  line.number = reader.CtrlZLine();
  // The text before the Ctrl-Z is the last line read, unless the Ctrl-Z begins its own.
  if (last_line_.number == line.number) line.text = last_line_.text;
  Add(DiagnosticCode::kCtrlZ, line, reader.CtrlZColumn(), reader.CtrlZColumn(),
      reader.CtrlZColumn(), "Ctrl-Z ends the file here; the text after it is not read");
}

void RecordChecker::AddUnusedPoints() {
  // A model without lines is a cloud of points on purpose, or not yet begun.
  if (lines_ == 0) return;
  // The new findings are appended behind this mark while has_finding searches only the sorted part
  // before it.
  const std::size_t before = findings_.size();
  const auto has_finding = [this, before](std::int32_t line) {
    const auto end = findings_.begin() + static_cast<std::ptrdiff_t>(before);
    const auto at = std::lower_bound(findings_.begin(), end, line,
                                     [](const Finding& f, std::int32_t l) { return f.line < l; });
    return at != end && at->line == line;
  };
  for (PointSeen& point : points_seen_) {
    // A record with a diagnostic of its own gets no second one.
    if (point.used || point.repeated || has_finding(point.line) || Trimmed(point.line)) continue;
    wire::TextLine line;
    line.number = point.line;
    // Empties the stored text, one reason why Finish can run only once.
    line.text = std::move(point.text);
    Add(DiagnosticCode::kUnusedPoint, line, wire::kPointNumberColumns,
        wire::kPointNumberColumns.first,
        Message({"point ", std::to_string(point.number), " is joined by no line"}));
  }
  // Both parts are in order, the new one because points_seen_ follows the file, so one merge
  // restores the whole.
  std::inplace_merge(findings_.begin(), findings_.begin() + static_cast<std::ptrdiff_t>(before),
                     findings_.end(), InOrder);
}

std::vector<Finding> RecordChecker::Finish() {
  // Only a Ctrl-Z on a line with other findings can stand out of order here.
  if (!std::is_sorted(findings_.begin(), findings_.end(), InOrder))
    std::stable_sort(findings_.begin(), findings_.end(), InOrder);
  // A number missing when its Line was read may have been defined since; the finding there then
  // gets a note on where. This runs before AddUnusedPoints, while the list is sorted for the
  // search by line and column.
  for (const UndefinedEnd& end : undefined_ends_) {
    const auto defined = first_point_of_.find(end.number);
    if (defined == first_point_of_.end()) continue;
    Finding key;
    key.line = end.line;
    key.column = end.column;
    auto [at, stop] = std::equal_range(findings_.begin(), findings_.end(), key, InOrder);
    // Several findings can share that place, so the code picks the right one.
    at = std::find_if(at, stop,
                      [](const Finding& f) { return f.code == DiagnosticCode::kUndefinedEnd; });
    if (at != stop)
      at->notes.push_back(
          Note{points_seen_[defined->second].line, wire::kPointNumberColumns.first,
               Message({"point ", std::to_string(end.number), " is defined further down, here"})});
    else if (Trimmed(end.line))
      ++not_shown_.notes;  // the note its finding, not shown, would have had
  }
  undefined_ends_.clear();
  AddUnusedPoints();
  const auto lf = std::find_if(findings_.begin(), findings_.end(), [](const Finding& f) {
    return f.code == DiagnosticCode::kLfLineEnd;
  });
  // Past the limit the list of edits is incomplete, so the finding gets a note with the count
  // instead of a fix. If the finding itself was trimmed, neither is added.
  if (lf != findings_.end() && lf_lines_ > kMaxLineEndEdits) {
    lf->notes.push_back(Note{
        0, 0,
        Message({std::to_string(lf_lines_), " lines end so, more than the fix-it lists (at most ",
                 std::to_string(kMaxLineEndEdits), " lines)"})});
  } else if (lf != findings_.end()) {
    // As `fmt` writes it: every line ended with CR LF, the last one too.
    if (last_line_unended_ && !stopped_at_ctrl_z_)
      lf_edits_.push_back(Edit{last_line_.number, last_line_.length + 1, 0, "\r\n"});
    lf->fixes.push_back(
        Fix{"end every line with CR LF", std::move(lf_edits_), Applicability::kCertain});
  }
  // Goes in behind the findings at the same place, so the list stays sorted without another pass.
  if (auto reach = reach_.Finish())
    findings_.insert(std::upper_bound(findings_.begin(), findings_.end(), *reach, InOrder),
                     std::move(*reach));
  // What was added at the end stands among what was kept line by line.
  std::size_t shown = 0;
  // Counts afresh from the top of the file: findings added at the end may push out later ones that
  // were kept while reading, and those are then counted as not shown.
  KeepShown(0, shown);
  return std::move(findings_);
}

}  // namespace sbtool
