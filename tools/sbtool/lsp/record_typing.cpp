#include "sbtool/lsp/record_typing.h"

#include <algorithm>
#include <limits>
#include <set>

#include "model/model_record.h"
#include "sbtool/format/record_format.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

using Json = LspDocument::Json;

// The protocol's CompletionItemKind.
constexpr int kKeywordItem = 14;
constexpr int kSnippetItem = 15;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The line (from 1) a finding would have for a protocol line of the text, or 0 past the text.
std::int32_t TextLine(const LspDocument& document, std::size_t line) {
  return line < document.text().line_count() ? static_cast<std::int32_t>(line + 1) : 0;
}

// One more than the highest point number, or the lowest free one when that does not fit the
// field (a model this big reuses numbers, as the loader allows); nothing when all are taken.
std::optional<long long> NextFreeNumber(const ModelIndex& model) {
  constexpr NumberRange kRange = NumbersOfField(wire::kPointNumberColumns);
  std::set<long long> used;
  for (const ModelIndex::Point& point : model.points) used.insert(point.number);
  const long long next = used.empty() ? 1 : *used.rbegin() + 1;
  if (next <= kRange.highest) return std::max(next, kRange.lowest);
  for (long long n = 1; n <= kRange.highest; ++n)
    if (!used.contains(n)) return n;
  for (long long n = kRange.lowest; n < 1; ++n)
    if (!used.contains(n)) return n;
  return std::nullopt;
}

}  // namespace

Json Completion(const LspDocument& document, TextPosition position) {
  Json items = Json::array();
  const std::int32_t line = TextLine(document, position.line);
  if (line == 0) return items;
  const std::size_t column = document.text().ByteColumn(position.line, position.character);
  const std::string_view typed = document.text().Line(position.line).substr(0, column);
  if (std::any_of(typed.begin(), typed.end(), IsBlank)) return items;  // past the first word
  for (const std::string_view keyword : {wire::kPointKeyword, wire::kLineKeyword})
    items.push_back({{"label", keyword},
                     {"kind", kKeywordItem},
                     {"textEdit", document.TextEdit(line, 1, column + 1, std::string(keyword))}});
  if (const std::optional<long long> number = NextFreeNumber(document.result().index)) {
    const std::optional<FormattedRecord> record =
        FormatRecord(Message({wire::kPointKeyword, " ", std::to_string(*number), " 0 0 0"}));
    if (record && !record->Failed())
      items.push_back({{"label", Message({"Point ", std::to_string(*number), " 0 0 0"})},
                       {"kind", kSnippetItem},
                       {"detail", "a Point record in its columns, with the next free number"},
                       {"filterText", wire::kPointKeyword},
                       {"insertTextFormat", 1},
                       {"textEdit", document.TextEdit(line, 1, column + 1, record->text)}});
  }
  return items;
}

Json OnTypeFormatting(const LspDocument& document, TextPosition position) {
  Json edits = Json::array();
  const std::int32_t line = TextLine(document, position.line);
  if (line == 0) return edits;
  const std::string_view text = document.text().Line(position.line);
  const std::size_t column = document.text().ByteColumn(position.line, position.character);
  const std::string_view typed = text.substr(0, column);
  const std::string_view rest = text.substr(column);
  // Only at the end of what the author is writing, just after a blank.
  if (typed.empty() || !IsBlank(typed.back()) || !std::all_of(rest.begin(), rest.end(), IsBlank))
    return edits;
  std::string_view record = typed;
  while (!record.empty() && IsBlank(record.back())) record.remove_suffix(1);
  if (wire::KindOfRecord(record) == wire::RecordKind::kOther) return edits;
  const std::optional<FormattedRecord> formatted = FormatRecord(record);
  if (!formatted || formatted->Failed()) return edits;
  std::string written = Message({formatted->text, " "});
  if (written != typed) edits.push_back(document.TextEdit(line, 1, column + 1, std::move(written)));
  return edits;
}

}  // namespace sbtool
