/*
 * Holds one open model file and turns what the checker and the formatter say about it into
 * Language Server Protocol JSON. Replace() and Change() alter the text and mark it unchecked;
 * Check() then refills result_, whose findings feed the diagnostics and code actions and whose
 * index of points and lines feeds hover, definition, references, symbols and folding. None of
 * those calls Check() itself, so it must run after a change and before they are asked; the two
 * formatting calls read only the text. Range() and AppendRange() turn byte columns from 1 into the
 * client's positions, and PointAt() and Hover() go the other way.
 */
#include "sbtool/lsp/lsp_document.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "model/model_record.h"
#include "sbtool/check/checked_file.h"
#include "sbtool/format/model_format.h"
#include "sbtool/format/record_format.h"
#include "sbtool/report/fix_application.h"
#include "sbtool/report/fix_json.h"
#include "sbtool/text/message.h"
#include "sbtool/text/source_lines.h"

namespace sbtool {
namespace {

using Json = LspDocument::Json;

// The protocol's DiagnosticSeverity.
int SeverityNumber(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return 1;
    case Severity::kWarning:
      return 2;
    case Severity::kNote:
      return 3;
  }
  // Reached only by a value outside the cases above, which is then shown as mildly as a note.
  return 3;
}

// The protocol's SymbolKind.
constexpr int kSymbolModule = 2;
constexpr int kSymbolConstant = 14;

std::string Number(wire::Real value) {
  char text[32];
  // %g keeps six significant digits, so hover and symbol texts may show a rounded coordinate:
  // 1234567 comes out as 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Coordinates(const ModelIndex::Point& point) {
  return Message({"(", Number(point.coordinates[0]), ", ", Number(point.coordinates[1]), ", ",
                  Number(point.coordinates[2]), ")"});
}

template <typename Entry>
const Entry* OnLine(const std::vector<Entry>& entries, std::int32_t line) {
  // The binary search needs entries in ascending line order. The result points into the vector
  // itself, which lets callers subtract data() to get an index.
  const auto at = std::lower_bound(entries.begin(), entries.end(), line,
                                   [](const Entry& e, std::int32_t l) { return e.line < l; });
  return at != entries.end() && at->line == line ? &*at : nullptr;
}

// The line (from 1) of a finding for a protocol line, or nothing past the lines a finding
// can name.
std::optional<std::int32_t> FindingLine(std::size_t line) {
  // The largest line let through is 2147483646, which becomes 2147483647; one more would not fit
  // the 32-bit line of a finding.
  if (line >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  return static_cast<std::int32_t>(line + 1);
}

bool Within(std::size_t column, wire::FieldColumns field) {
  // Both ends belong to the field, and column counts from 1 as the record's columns do.
  return column >= field.first && column <= field.last();
}

// Which end of a Line record a column stands on: the field it is in, else the nearer.
std::size_t EndAt(std::size_t column) {
  return column < wire::kLineEndColumns[1].first - 3 ? 0 : 1;
}

int Decoded(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Marks a character that is no hex digit; PathOfUri() tests for it before it combines two
  // digits.
  return -1;
}

}  // namespace

std::string PathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  // An empty path is the answer for any other scheme, and Check() hands it on to the checker as it
  // is.
  if (!uri.starts_with(kScheme)) return {};
  uri.remove_prefix(kScheme.size());
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // An escape is decoded only when two hex digits follow the percent sign; a broken or cut-off
    // one, such as "%2" at the end, is copied as it stands.
    if (uri[i] == '%' && i + 2 < uri.size() && Decoded(uri[i + 1]) >= 0 &&
        Decoded(uri[i + 2]) >= 0) {
      // For "%20" this is 2 * 16 + 0 = 32, a space. The two digits are then skipped here and the
      // percent sign by the loop's own step.
      path += static_cast<char>(Decoded(uri[i + 1]) * 16 + Decoded(uri[i + 2]));
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return path;
}

// Nothing is checked yet: checked_ starts false and result_ empty until the first Check().
LspDocument::LspDocument(std::string uri, std::string text, PositionEncoding encoding,
                         std::size_t max_shown)
    : uri_(std::move(uri)), text_(std::move(text), encoding), max_shown_(max_shown) {}

void LspDocument::Replace(std::string text) {
  text_.Replace(std::move(text));
  // result_ still describes the old text from here until Check(), while Range() already measures
  // the new one, so the two must not be mixed.
  checked_ = false;
}

void LspDocument::Change(TextPosition start, TextPosition end, std::string_view text) {
  text_.Change(start, end, text);
  checked_ = false;
}

void LspDocument::Check() {
  // Makes repeated calls cheap: without a change in between, the last result stands.
  if (checked_) return;
  result_ = CheckModelTextAs(text_.bytes(), PathOfUri(uri_), max_shown_);
  // The checker makes room for a full-size model; an open document keeps only what it holds.
  result_.index.points.shrink_to_fit();
  result_.index.lines.shrink_to_fit();
  result_.findings.shrink_to_fit();
  checked_ = true;
}

Json LspDocument::Range(std::int32_t line, std::size_t first_column, std::size_t end_column) const {
  // A finding about the whole file has no line of its own; a line of 0 or less is shown on the
  // first line, since the protocol has no position for "nowhere".
  const auto at = static_cast<std::size_t>(std::max(line, 1) - 1);
  const std::size_t first = std::max<std::size_t>(first_column, 1) - 1;
  const std::size_t end = std::max(std::max<std::size_t>(end_column, 1) - 1, first);
  return {{"start", {{"line", at}, {"character", text_.Character(at, first)}}},
          {"end", {{"line", at}, {"character", text_.Character(at, end)}}}};
}

Json LspDocument::TextEdit(std::int32_t line, std::size_t first_column, std::size_t end_column,
                           std::string text) const {
  return {{"range", Range(line, first_column, end_column)}, {"newText", std::move(text)}};
}

Json LspDocument::LineRange(std::int32_t line) const {
  const auto index = static_cast<std::size_t>(std::max(line, 1) - 1);
  // One past the last byte is the exclusive end, so the line's own ending stays outside the range
  // and an edit over it keeps the CR or LF.
  return Range(line, 1, text_.Line(index).size() + 1);
}

Json LspDocument::WholeRange() const {
  // The end is taken from the text rather than from a line count, so a replacement covers a last
  // line without an ending too.
  const TextPosition end = text_.End();
  return {{"start", {{"line", 0}, {"character", 0}}},
          {"end", {{"line", end.line}, {"character", end.character}}}};
}

// Builds the value that CodeActions() attaches to a quick fix. AppendDiagnostic() writes the same
// members as text, so a change to one has to be made in the other.
Json LspDocument::DiagnosticOf(const Finding& finding) const {
  std::string message = finding.message;
  Json related = Json::array();
  for (const Note& note : finding.notes) {
    // A note without a line has no location to link to, so it is added to the message on a line of
    // its own.
    if (note.line <= 0) {
      message = Message({message, "\n", note.message});
      continue;
    }
    related.push_back(
        {{"location", {{"uri", uri_}, {"range", Range(note.line, note.column, note.column + 1)}}},
         {"message", note.message}});
  }
  // last_column is the last column included, while Range() takes an exclusive end, hence the one
  // added.
  Json diagnostic = {{"range", Range(finding.line, finding.first_column, finding.last_column + 1)},
                     {"severity", SeverityNumber(finding.severity())},
                     {"code", InfoOf(finding.code).id},
                     {"source", "sbtool"},
                     {"message", std::move(message)}};
  if (!related.empty()) diagnostic["relatedInformation"] = std::move(related);
  if (!finding.fixes.empty()) diagnostic["data"] = {{"fixes", FixesJson(finding)}};
  return diagnostic;
}

namespace {

void AppendNumber(std::string& out, std::size_t n) {
  // Room enough for the 20 digits of the largest 64-bit value. to_chars writes no terminating
  // zero, so the pointer it returns marks the end.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// `text` as a JSON string. Model files and messages are printable ASCII nearly always, which
// needs no escaping; anything else goes through the JSON library (invalid UTF-8 becomes
// U+FFFD).
void AppendText(std::string& out, std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    // Bytes from 0x80 up fail this test whether char is signed (they are negative) or unsigned
    // (they exceed 0x7E).
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  });
  if (!plain) {
    // The replace handler matters: by default dump() throws on invalid UTF-8, and one odd byte
    // would lose the whole list.
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

}  // namespace

// The same value as Range(), written as text.
void LspDocument::AppendRange(std::string& out, std::int32_t line, std::size_t first,
                              std::size_t end) const {
  // The same clamping as in Range(), step for step; the two must change together.
  const auto at = static_cast<std::size_t>(std::max(line, 1) - 1);
  const std::size_t start = std::max<std::size_t>(first, 1) - 1;
  const std::size_t stop = std::max(std::max<std::size_t>(end, 1) - 1, start);
  out += R"({"start":{"line":)";
  AppendNumber(out, at);
  out += R"(,"character":)";
  AppendNumber(out, text_.Character(at, start));
  out += R"(},"end":{"line":)";
  AppendNumber(out, at);
  out += R"(,"character":)";
  AppendNumber(out, text_.Character(at, stop));
  out += "}}";
}

// The same value as DiagnosticOf, written as text: this is the path of every keystroke.
void LspDocument::AppendDiagnostic(std::string& out, const Finding& finding) const {
  out += R"({"range":)";
  AppendRange(out, finding.line, finding.first_column, finding.last_column + 1);
  out += R"(,"severity":)";
  AppendNumber(out, static_cast<std::size_t>(SeverityNumber(finding.severity())));
  out += R"(,"code":")";
  // Written between quotes without escaping, so an id may hold no quote, backslash or control
  // character.
  out += InfoOf(finding.code).id;
  out += R"(","source":"sbtool","message":)";
  std::string_view message = finding.message;
  std::string with_notes;  // notes about the whole file go into the message
  // Message() builds the new string before with_notes is overwritten, so message may still view
  // the old contents while they are read; afterwards it views the new ones.
  for (const Note& note : finding.notes)
    if (note.line <= 0) message = with_notes = Message({message, "\n", note.message});
  AppendText(out, message);
  bool related = false;
  for (const Note& note : finding.notes) {
    if (note.line <= 0) continue;
    // The first note with a line opens the list and later ones add a comma, so a finding without
    // such notes gets no relatedInformation at all.
    out += related ? "," : R"(,"relatedInformation":[)";
    related = true;
    out += R"({"location":{"uri":)";
    AppendText(out, uri_);
    out += R"(,"range":)";
    AppendRange(out, note.line, note.column, note.column + 1);
    out += R"(},"message":)";
    AppendText(out, note.message);
    out += '}';
  }
  if (related) out += ']';
  if (!finding.fixes.empty()) {
    out += R"(,"data":{"fixes":)";
    // FixesJson() is shared with DiagnosticOf(), so both forms carry the same data; here it is
    // dumped with the replace handler, as texts are.
    out += FixesJson(finding).dump(-1, ' ', false, Json::error_handler_t::replace);
    out += '}';
  }
  out += '}';
}

void LspDocument::AppendDiagnostics(std::string& out) const {
  const std::vector<Finding>& findings = result_.findings;
  // An estimate of the bytes each finding takes, to spare reallocations; the string still grows
  // past it when messages are long.
  out.reserve(out.size() + 512 * findings.size());
  out += '[';
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (i > 0) out += ',';
    AppendDiagnostic(out, findings[i]);
  }
  // As `check` ends its list: after the last one shown, how many more there are.
  if (const std::string more = NotShownText(result_.not_shown); !more.empty()) {
    if (!findings.empty()) out += ',';
    out += R"({"range":)";
    AppendRange(out, findings.empty() ? 1 : std::max(findings.back().line, 1), 1, 1);
    out += R"(,"severity":)";
    // One withheld warning is enough to make the summary a warning; it is a note only when no
    // warning was left out.
    AppendNumber(out, static_cast<std::size_t>(SeverityNumber(
                          result_.not_shown.warnings > 0 ? Severity::kWarning : Severity::kNote)));
    out += R"(,"source":"sbtool","message":)";
    AppendText(out, more);
    out += '}';
  }
  out += ']';
}

Json LspDocument::EditsOf(const Finding& finding) const {
  Json edits = Json::array();
  for (const Fix& fix : finding.fixes)
    for (const Edit& edit : fix.edits)
      edits.push_back({{"range", Range(edit.line, edit.column, edit.column + edit.length)},
                       {"newText", edit.replacement}});
  return edits;
}

// Lines first to last count from 0 and both are included. Quick fixes are limited to them, but the
// count behind "fix all" runs over the whole file.
Json LspDocument::CodeActions(std::size_t first, std::size_t last) const {
  Json actions = Json::array();
  std::size_t fixable = 0;  // with a certain fix, which "fix all" applies
  for (const Finding& finding : result_.findings) {
    // A finding without fixes yields no action, and the test also guards the use of fixes[0]
    // below.
    if (finding.fixes.empty()) continue;
    // A guess is offered, never preferred: an editor applies a preferred fix on its own.
    const bool certain = finding.fixes[0].applicability == Applicability::kCertain;
    // Counted before the line tests on purpose: with three certain fixes in the file and one on
    // the asked line, the answer is one quick fix plus "fix all".
    if (certain) ++fixable;
    if (finding.line < 1) continue;
    const auto line = static_cast<std::size_t>(finding.line - 1);
    if (line < first || line > last) continue;
    actions.push_back({{"title", Message({finding.fixes[0].description, certain ? "" : " (a guess)",
                                          " (", InfoOf(finding.code).id, ")"})},
                       {"kind", "quickfix"},
                       {"diagnostics", Json::array({DiagnosticOf(finding)})},
                       {"isPreferred", certain},
                       {"edit", {{"changes", {{uri_, EditsOf(finding)}}}}}});
  }
  // With a single certain fix in the file, "fix all" would do no more than its quick fix, so it is
  // left out. Otherwise the action replaces the whole text with what ApplyFixes() returns.
  if (fixable > 1)
    actions.push_back(
        {{"title", "Apply every fix of the file (as sbtool check --fix)"},
         {"kind", "source.fixAll"},
         {"edit",
          {{"changes",
            {{uri_,
              Json::array({{{"range", WholeRange()},
                            {"newText", ApplyFixes(text_.bytes(), result_.findings).text}}})}}}}}});
  return actions;
}

std::optional<Json> LspDocument::Formatting(std::string& error) const {
  const FormattedFile formatted = FormatModelText(text_.bytes());
  // Nothing is returned on failure, with the first error as the reason, which differs from the
  // empty array below: that one means the text is already formatted.
  if (formatted.Failed()) {
    for (const FileFormatMessage& entry : formatted.messages)
      if (entry.message.severity == FormatMessage::Severity::kError) {
        error = Message({"line ", std::to_string(entry.line), ": ", entry.message.message});
        break;
      }
    return std::nullopt;
  }
  if (formatted.text == text_.bytes()) return Json::array();
  return Json::array({{{"range", WholeRange()}, {"newText", formatted.text}}});
}

std::optional<Json> LspDocument::RangeFormatting(std::size_t first, std::size_t last,
                                                 std::string& error) const {
  Json edits = Json::array();
  // The lines as the loader reads them: up to a Ctrl-Z, where the protocol's lines are the same.
  const SourceLines lines = SplitSourceLines(text_.bytes());
  // last is included and may lie past the end of the text; the second test stops the loop there.
  for (std::size_t at = first; at <= last && at < lines.lines.size(); ++at) {
    const std::string_view line = lines.lines[at];
    const std::optional<FormattedRecord> record = FormatRecord(line);
    // A line for which FormatRecord() returns nothing is left as it is.
    if (!record) continue;
    const auto number = static_cast<std::int32_t>(at + 1);
    for (const FormatMessage& message : record->messages)
      if (message.severity == FormatMessage::Severity::kError) {
        error = Message({"line ", std::to_string(number), ": ", message.message});
        // One record in error drops the edits already gathered, so the range is formatted whole or
        // not at all.
        return std::nullopt;
      }
    if (record->text != line)
      edits.push_back({{"range", LineRange(number)}, {"newText", record->text}});
  }
  return edits;
}

std::optional<std::size_t> LspDocument::PointAt(TextPosition position) const {
  const std::optional<std::int32_t> line = FindingLine(position.line);
  if (!line) return std::nullopt;
  // The client's character becomes a byte column from 0; one is added to compare it with the
  // record's columns, which count from 1.
  const std::size_t column = text_.ByteColumn(position.line, position.character) + 1;
  const auto& points = result_.index.points;
  if (const ModelIndex::Point* point = OnLine(points, *line))
    return static_cast<std::size_t>(point - points.data());
  // A Line keeps the indices of its two points rather than their numbers, so an end leads straight
  // to its point even when another point has the same number.
  if (const ModelIndex::Line* record = OnLine(result_.index.lines, *line))
    return record->ends[EndAt(column)];
  return std::nullopt;
}

Json LspDocument::Hover(TextPosition position) const {
  const std::optional<std::int32_t> found_line = FindingLine(position.line);
  if (!found_line) return nullptr;
  const std::int32_t line = *found_line;
  const std::size_t column = text_.ByteColumn(position.line, position.character) + 1;
  const auto& points = result_.index.points;
  std::string text;
  if (const ModelIndex::Point* point = OnLine(points, line)) {
    const auto index = static_cast<std::size_t>(point - points.data());
    // Counts Lines, not ends: a Line with both ends on this point counts once, unlike in
    // References().
    const std::size_t users = std::count_if(
        result_.index.lines.begin(), result_.index.lines.end(),
        [index](const ModelIndex::Line& l) { return l.ends[0] == index || l.ends[1] == index; });
    text = Message({"Point ", std::to_string(point->number), " ", Coordinates(*point),
                    ", defined on line ", std::to_string(line), "; ", Count(users, "line"),
                    users == 1 ? " joins it" : " join it"});
  } else if (const ModelIndex::Line* record = OnLine(result_.index.lines, line)) {
    // On one of the two fields only that end is described; anywhere else on the Line both are.
    const bool on_field =
        Within(column, wire::kLineEndColumns[0]) || Within(column, wire::kLineEndColumns[1]);
    for (std::size_t end = 0; end < 2; ++end) {
      if (on_field && end != EndAt(column)) continue;
      const ModelIndex::Point& point = points[record->ends[end]];
      const std::string line_of_point = std::to_string(point.line);
      // The number shown first is the one written on the Line. When it is not defined, the index
      // already leads to the point the loader falls back on, whose own number is given as well.
      text = Message(
          {text, text.empty() ? "" : "\n\n", "Point ", std::to_string(record->numbers[end]), ": ",
           record->defined[end]
               ? Message({"joins the point of line ", line_of_point, " ", Coordinates(point)})
               : Message({"not defined above this line, so the loader joins the last point "
                          "read, point ",
                          std::to_string(point.number), " of line ", line_of_point, " ",
                          Coordinates(point)})});
    }
  }
  // A line with neither a Point nor a Line record has nothing to show, which the protocol
  // expresses as null.
  if (text.empty()) return nullptr;
  return {{"contents", {{"kind", "plaintext"}, {"value", text}}}};
}

Json LspDocument::Definition(TextPosition position) const {
  const std::optional<std::size_t> index = PointAt(position);
  if (!index) return nullptr;
  const ModelIndex::Point& point = result_.index.points[*index];
  // Selects the number field of the Point record, not the whole line.
  return {{"uri", uri_},
          {"range", Range(point.line, wire::kPointNumberColumns.first,
                          wire::kPointNumberColumns.last() + 1)}};
}

Json LspDocument::References(TextPosition position, bool include_declaration) const {
  Json locations = Json::array();
  const std::optional<std::size_t> index = PointAt(position);
  if (!index) return locations;
  if (include_declaration) locations.push_back(Definition(position));
  // A Line with both ends on the point gives two locations. Ends are compared by index, so an end
  // that only fell back on this point is listed too, though RenamePoint() leaves its number alone.
  for (const ModelIndex::Line& line : result_.index.lines)
    for (std::size_t end = 0; end < 2; ++end)
      if (line.ends[end] == *index)
        locations.push_back({{"uri", uri_},
                             {"range", Range(line.line, wire::kLineEndColumns[end].first,
                                             wire::kLineEndColumns[end].last() + 1)}});
  return locations;
}

Json LspDocument::Symbols() const {
  Json points = Json::array();
  for (const ModelIndex::Point& point : result_.index.points)
    points.push_back({{"name", Message({"Point ", std::to_string(point.number)})},
                      {"detail", Coordinates(point)},
                      {"kind", kSymbolConstant},
                      {"range", LineRange(point.line)},
                      {"selectionRange", Range(point.line, wire::kPointNumberColumns.first,
                                               wire::kPointNumberColumns.last() + 1)}});
  const Json start = Range(1, 1, 1);
  // One module symbol spans the file and holds the points as children. Its selection range is the
  // empty start of the text, because the protocol wants that range to lie inside the full one.
  return Json::array(
      {{{"name", Message({Count(result_.points, "point"), ", ", Count(result_.lines, "line")})},
        {"kind", kSymbolModule},
        {"range", WholeRange()},
        {"selectionRange", start},
        {"children", std::move(points)}}});
}

Json LspDocument::FoldingRanges() const {
  // Records of one kind in a row, whatever lies between them, up to a record of the other.
  std::vector<std::pair<std::int32_t, bool>> records;  // line, is a Point
  records.reserve(result_.index.points.size() + result_.index.lines.size());
  for (const ModelIndex::Point& point : result_.index.points)
    records.emplace_back(point.line, true);
  for (const ModelIndex::Line& line : result_.index.lines) records.emplace_back(line.line, false);
  // The points were added before the lines, so only the sort puts the records in file order; pairs
  // compare by line first.
  std::sort(records.begin(), records.end());
  Json ranges = Json::array();
  const auto fold = [&ranges](std::int32_t first, std::int32_t last) {
    // A run of one record has nothing to fold. Lines change here from counting from 1 to counting
    // from 0.
    if (last > first)
      ranges.push_back({{"startLine", first - 1}, {"endLine", last - 1}, {"kind", "region"}});
  };
  for (std::size_t i = 0; i < records.size();) {
    std::size_t j = i;
    while (j + 1 < records.size() && records[j + 1].second == records[i].second) ++j;
    fold(records[i].first, records[j].first);
    i = j + 1;
  }
  return ranges;
}

}  // namespace sbtool
