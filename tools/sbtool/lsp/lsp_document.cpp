#include "sbtool/lsp/lsp_document.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "model/model_record.h"
#include "sbtool/format/model_format.h"
#include "sbtool/format/record_format.h"
#include "sbtool/report/fix_application.h"
#include "sbtool/report/fix_json.h"
#include "sbtool/text/message.h"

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
  return 3;
}

// The protocol's SymbolKind.
constexpr int kSymbolModule = 2;
constexpr int kSymbolConstant = 14;

std::string Number(wire::Real value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Coordinates(const ModelIndex::Point& point) {
  return Message({"(", Number(point.coordinates[0]), ", ", Number(point.coordinates[1]), ", ",
                  Number(point.coordinates[2]), ")"});
}

template <typename Entry>
const Entry* OnLine(const std::vector<Entry>& entries, std::int32_t line) {
  const auto at = std::lower_bound(entries.begin(), entries.end(), line,
                                   [](const Entry& e, std::int32_t l) { return e.line < l; });
  return at != entries.end() && at->line == line ? &*at : nullptr;
}

bool Within(std::size_t column, wire::FieldColumns field) {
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
  return -1;
}

}  // namespace

std::string PathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (!uri.starts_with(kScheme)) return {};
  uri.remove_prefix(kScheme.size());
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] == '%' && i + 2 < uri.size() && Decoded(uri[i + 1]) >= 0 &&
        Decoded(uri[i + 2]) >= 0) {
      path += static_cast<char>(Decoded(uri[i + 1]) * 16 + Decoded(uri[i + 2]));
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return path;
}

LspDocument::LspDocument(std::string uri, std::string text) : uri_(std::move(uri)) {
  Replace(std::move(text));
}

void LspDocument::Replace(std::string text) {
  text_ = std::move(text);
  lines_ = SplitSourceLines(text_);
  result_ = CheckModelTextAs(text_, PathOfUri(uri_));
}

Json LspDocument::Range(std::int32_t line, std::size_t first_column, std::size_t end_column) const {
  const std::int32_t at = std::max(line, 1) - 1;
  const std::size_t first = std::max<std::size_t>(first_column, 1) - 1;
  const std::size_t end = std::max(std::max<std::size_t>(end_column, 1) - 1, first);
  return {{"start", {{"line", at}, {"character", first}}},
          {"end", {{"line", at}, {"character", end}}}};
}

Json LspDocument::LineRange(std::int32_t line) const {
  const std::size_t index = static_cast<std::size_t>(std::max(line, 1) - 1);
  const std::size_t length = index < lines_.lines.size() ? lines_.lines[index].size() : 0;
  return Range(line, 1, length + 1);
}

Json LspDocument::WholeRange() const {
  // The protocol counts CR, LF and CR LF as line ends, as the loader does; after a Ctrl-Z
  // it keeps counting.
  std::size_t line = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] != '\r' && text_[i] != '\n') continue;
    if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ++i;
    ++line;
    start = i + 1;
  }
  return {{"start", {{"line", 0}, {"character", 0}}},
          {"end", {{"line", line}, {"character", text_.size() - start}}}};
}

Json LspDocument::DiagnosticOf(const Finding& finding) const {
  std::string message = finding.message;
  Json related = Json::array();
  for (const Note& note : finding.notes) {
    if (note.line <= 0) {
      message = Message({message, "\n", note.message});
      continue;
    }
    related.push_back(
        {{"location", {{"uri", uri_}, {"range", Range(note.line, note.column, note.column + 1)}}},
         {"message", note.message}});
  }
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
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// `text` as a JSON string. Model files and messages are printable ASCII nearly always, which
// needs no escaping; anything else goes through the JSON library (invalid UTF-8 becomes
// U+FFFD).
void AppendText(std::string& out, std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  });
  if (!plain) {
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

// The protocol's Range of one line's columns first..end-1 (from 1), as Range() makes it.
void AppendRange(std::string& out, std::int32_t line, std::size_t first, std::size_t end) {
  const auto at = static_cast<std::size_t>(std::max(line, 1) - 1);
  const std::size_t start = std::max<std::size_t>(first, 1) - 1;
  const std::size_t stop = std::max(std::max<std::size_t>(end, 1) - 1, start);
  out += R"({"start":{"line":)";
  AppendNumber(out, at);
  out += R"(,"character":)";
  AppendNumber(out, start);
  out += R"(},"end":{"line":)";
  AppendNumber(out, at);
  out += R"(,"character":)";
  AppendNumber(out, stop);
  out += "}}";
}

}  // namespace

// The same value as DiagnosticOf, written as text: this is the path of every keystroke.
void LspDocument::AppendDiagnostic(std::string& out, const Finding& finding) const {
  out += R"({"range":)";
  AppendRange(out, finding.line, finding.first_column, finding.last_column + 1);
  out += R"(,"severity":)";
  AppendNumber(out, static_cast<std::size_t>(SeverityNumber(finding.severity())));
  out += R"(,"code":")";
  out += InfoOf(finding.code).id;
  out += R"(","source":"sbtool","message":)";
  std::string_view message = finding.message;
  std::string with_notes;  // notes about the whole file go into the message
  for (const Note& note : finding.notes)
    if (note.line <= 0) message = with_notes = Message({message, "\n", note.message});
  AppendText(out, message);
  bool related = false;
  for (const Note& note : finding.notes) {
    if (note.line <= 0) continue;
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
    out += FixesJson(finding).dump(-1, ' ', false, Json::error_handler_t::replace);
    out += '}';
  }
  out += '}';
}

void LspDocument::AppendDiagnostics(std::string& out) const {
  out.reserve(out.size() + 512 * result_.findings.size());
  out += '[';
  for (std::size_t i = 0; i < result_.findings.size(); ++i) {
    if (i > 0) out += ',';
    AppendDiagnostic(out, result_.findings[i]);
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

Json LspDocument::CodeActions(std::int32_t first, std::int32_t last) const {
  Json actions = Json::array();
  std::size_t fixable = 0;
  for (const Finding& finding : result_.findings) {
    if (finding.fixes.empty()) continue;
    ++fixable;
    const std::int32_t line = finding.line - 1;
    if (line < first || line > last) continue;
    actions.push_back(
        {{"title", Message({finding.fixes[0].description, " (", InfoOf(finding.code).id, ")"})},
         {"kind", "quickfix"},
         {"diagnostics", Json::array({DiagnosticOf(finding)})},
         {"isPreferred", true},
         {"edit", {{"changes", {{uri_, EditsOf(finding)}}}}}});
  }
  if (fixable > 1)
    actions.push_back(
        {{"title", "Apply every fix of the file (as sbtool check --fix)"},
         {"kind", "source.fixAll"},
         {"edit",
          {{"changes",
            {{uri_, Json::array({{{"range", WholeRange()},
                                  {"newText", ApplyFixes(text_, result_.findings)}}})}}}}}});
  return actions;
}

std::optional<Json> LspDocument::Formatting(std::string& error) const {
  const FormattedFile formatted = FormatModelText(text_);
  if (formatted.Failed()) {
    for (const FileFormatMessage& entry : formatted.messages)
      if (entry.message.severity == FormatMessage::Severity::kError) {
        error = Message({"line ", std::to_string(entry.line), ": ", entry.message.message});
        break;
      }
    return std::nullopt;
  }
  if (formatted.text == text_) return Json::array();
  return Json::array({{{"range", WholeRange()}, {"newText", formatted.text}}});
}

std::optional<Json> LspDocument::RangeFormatting(std::int32_t first, std::int32_t last,
                                                 std::string& error) const {
  Json edits = Json::array();
  for (std::int32_t at = std::max(first, 0);
       at <= last && static_cast<std::size_t>(at) < lines_.lines.size(); ++at) {
    const std::string_view line = lines_.lines[static_cast<std::size_t>(at)];
    const std::optional<FormattedRecord> record = FormatRecord(line);
    if (!record) continue;
    for (const FormatMessage& message : record->messages)
      if (message.severity == FormatMessage::Severity::kError) {
        error = Message({"line ", std::to_string(at + 1), ": ", message.message});
        return std::nullopt;
      }
    if (record->text != line)
      edits.push_back({{"range", LineRange(at + 1)}, {"newText", record->text}});
  }
  return edits;
}

std::optional<std::size_t> LspDocument::PointAt(const Json& position) const {
  const std::int32_t line = position.value("line", -1) + 1;
  const std::size_t column = position.value("character", std::size_t{0}) + 1;
  const auto& points = result_.index.points;
  if (const ModelIndex::Point* point = OnLine(points, line))
    return static_cast<std::size_t>(point - points.data());
  if (const ModelIndex::Line* record = OnLine(result_.index.lines, line))
    return record->ends[EndAt(column)];
  return std::nullopt;
}

Json LspDocument::Hover(const Json& position) const {
  const std::int32_t line = position.value("line", -1) + 1;
  const std::size_t column = position.value("character", std::size_t{0}) + 1;
  const auto& points = result_.index.points;
  std::string text;
  if (const ModelIndex::Point* point = OnLine(points, line)) {
    const auto index = static_cast<std::size_t>(point - points.data());
    const std::size_t users = std::count_if(
        result_.index.lines.begin(), result_.index.lines.end(),
        [index](const ModelIndex::Line& l) { return l.ends[0] == index || l.ends[1] == index; });
    text = Message({"Point ", std::to_string(point->number), " ", Coordinates(*point),
                    ", defined on line ", std::to_string(line), "; ", Count(users, "line"),
                    users == 1 ? " joins it" : " join it"});
  } else if (const ModelIndex::Line* record = OnLine(result_.index.lines, line)) {
    const bool on_field =
        Within(column, wire::kLineEndColumns[0]) || Within(column, wire::kLineEndColumns[1]);
    for (std::size_t end = 0; end < 2; ++end) {
      if (on_field && end != EndAt(column)) continue;
      const ModelIndex::Point& point = points[record->ends[end]];
      const std::string line_of_point = std::to_string(point.line);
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
  if (text.empty()) return nullptr;
  return {{"contents", {{"kind", "plaintext"}, {"value", text}}}};
}

Json LspDocument::Definition(const Json& position) const {
  const std::optional<std::size_t> index = PointAt(position);
  if (!index) return nullptr;
  const ModelIndex::Point& point = result_.index.points[*index];
  return {{"uri", uri_},
          {"range", Range(point.line, wire::kPointNumberColumns.first,
                          wire::kPointNumberColumns.last() + 1)}};
}

Json LspDocument::References(const Json& position, bool include_declaration) const {
  Json locations = Json::array();
  const std::optional<std::size_t> index = PointAt(position);
  if (!index) return locations;
  if (include_declaration) locations.push_back(Definition(position));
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
  return Json::array(
      {{{"name", Message({Count(result_.points, "point"), ", ", Count(result_.lines, "line")})},
        {"kind", kSymbolModule},
        {"range", WholeRange()},
        {"selectionRange", start},
        {"children", std::move(points)}}});
}

}  // namespace sbtool
