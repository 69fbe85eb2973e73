/*
 * Answers a rename request for a point with one workspace edit over its Point record and the Lines
 * that name it. RenamePoint() finds the point, checks the new number against the field's width,
 * gathers the edits, and applies them to a copy of the text, which is checked anew. Only if the
 * renamed model joins as before are the edits returned; otherwise error says why. The document
 * must have been checked since its last change, as the point and the Lines come from its last
 * result.
 */
#include "sbtool/lsp/point_rename.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "model/model_record.h"
#include "sbtool/report/fix_application.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

// Accepts a whole number with blanks around it and nothing else: "12x", an empty name and a value
// too large for long long all give nothing.
std::optional<long long> NumberOf(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  long long value = 0;
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || failed != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// The edit that writes `number` right-aligned in each of `fields` of line `line`, padding a
// line that ends before a field: one edit for the line, whose fields all move together.
Edit FieldsEdit(const LspDocument& document, std::int32_t line,
                std::initializer_list<wire::FieldColumns> fields, const std::string& number) {
  const std::string_view text = document.text().Line(static_cast<std::size_t>(line - 1));
  std::string written(text);
  for (const wire::FieldColumns columns : fields) {
    // Columns count from 1, so last() is also the length the line needs to hold the field.
    if (written.size() < columns.last()) written.resize(columns.last(), ' ');
    // In a field five wide, "12" goes in after three spaces. The number must not be longer than
    // the field, since the padding is an unsigned subtraction that would wrap.
    written.replace(columns.first - 1, columns.width,
                    std::string(columns.width - number.size(), ' ') + number);
  }
  // The edit replaces the line from column 1 over its old length; the line's ending is not part of
  // it.
  return Edit{line, 1, text.size(), std::move(written)};
}

// Whether `after` joins every Line to the same points as `before`, with the points' numbers
// the same but the renamed one's.
bool JoinsAlike(const ModelIndex& before, const ModelIndex& after, std::size_t renamed,
                wire::Integer number) {
  // Equal sizes come first: the loops below use one index for both models.
  if (before.points.size() != after.points.size() || before.lines.size() != after.lines.size())
    return false;
  for (std::size_t i = 0; i < before.points.size(); ++i)
    if (after.points[i].number != (i == renamed ? number : before.points[i].number)) return false;
  // Ends are compared as point indices, not numbers, so the test is about which point each Line
  // reaches.
  for (std::size_t i = 0; i < before.lines.size(); ++i)
    if (after.lines[i].line != before.lines[i].line || after.lines[i].ends != before.lines[i].ends)
      return false;
  return true;
}

}  // namespace

std::optional<LspDocument::Json> RenamePoint(const LspDocument& document, TextPosition position,
                                             std::string_view new_name, std::string& error) {
  const std::optional<std::size_t> index = document.PointAt(position);
  if (!index) {
    error = "no point here: rename a Point record's number or a Line's";
    return std::nullopt;
  }
  // For a field five wide this would be -9999 to 99999, as the minus sign takes up one column.
  constexpr NumberRange kRange = NumbersOfField(wire::kPointNumberColumns);
  const std::optional<long long> value = NumberOf(new_name);
  if (!value || *value < kRange.lowest || *value > kRange.highest) {
    error = Message({"'", new_name.substr(0, 40), "' is no point number: its field holds ",
                     std::to_string(kRange.lowest), " to ", std::to_string(kRange.highest)});
    return std::nullopt;
  }
  const ModelIndex& model = document.result().index;
  const ModelIndex::Point& point = model.points[*index];
  const auto number = static_cast<wire::Integer>(*value);
  const std::string text = std::to_string(number);

  Finding renaming;  // its one fix holds the edits, for ApplyFixes
  renaming.fixes.push_back(
      Fix{"rename", {FieldsEdit(document, point.line, {wire::kPointNumberColumns}, text)}});
  for (const ModelIndex::Line& line : model.lines) {
    // An end whose number is not defined reaches this point only by the loader's fallback; its
    // number does not name the point, so it is left as written.
    const bool first = line.ends[0] == *index && line.defined[0];
    const bool second = line.ends[1] == *index && line.defined[1];
    // Both ends go into one edit, because each edit covers the whole line and two of them would
    // overlap.
    if (first && second)
      renaming.fixes[0].edits.push_back(FieldsEdit(
          document, line.line, {wire::kLineEndColumns[0], wire::kLineEndColumns[1]}, text));
    else if (first || second)
      renaming.fixes[0].edits.push_back(
          FieldsEdit(document, line.line, {wire::kLineEndColumns[first ? 0 : 1]}, text));
  }

  // The loader is the judge: the model as renamed must join as it did.
  const CheckResult renamed =
      CheckModelTextAs(ApplyFixes(document.text().bytes(), std::span(&renaming, 1)).text,
                       PathOfUri(document.uri()), 1);
  // A clash with an existing number is not the only way to fail: a Line may hold the new number
  // while no point defines it, and would then find the renamed point.
  if (!JoinsAlike(model, renamed.index, *index, number)) {
    // Looked up only to word the error: with the number already taken, the message can name the
    // line that defines it.
    const auto other =
        std::find_if(model.points.begin(), model.points.end(),
                     [number](const ModelIndex::Point& p) { return p.number == number; });
    error = other != model.points.end()
                ? Message({"point ", text, " is already defined on line ",
                           std::to_string(other->line), ": the Lines of point ",
                           std::to_string(point.number), " would join another point"})
                : Message({"as point ", text, ", the Lines would join other points than they do"});
    return std::nullopt;
  }
  LspDocument::Json edits = LspDocument::Json::array();
  for (const Edit& edit : renaming.fixes[0].edits)
    edits.push_back(
        document.TextEdit(edit.line, edit.column, edit.column + edit.length, edit.replacement));
  return LspDocument::Json{{"changes", {{document.uri(), std::move(edits)}}}};
}

}  // namespace sbtool
