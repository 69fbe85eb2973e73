#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "model/model_record.h"
#include "sbtool/check/model_check.h"
#include "sbtool/lsp/lsp_text.h"

namespace sbtool {

// An open model file in the editor: its text, checked as `sbtool check` checks it, and the
// answers to the editor's questions about it, as Language Server Protocol values. Lines in
// the protocol's values count from 0; a finding's line and columns (from 1, in bytes) become
// the client's positions here.
class LspDocument {
 public:
  using Json = nlohmann::ordered_json;

  // At most `max_shown` warnings and notes are kept, as `check --max-diagnostics` (0: all).
  LspDocument(std::string uri, std::string text, PositionEncoding encoding, std::size_t max_shown);

  // A change leaves the document to be checked again: Check() does it, once however many
  // changes came.
  void Replace(std::string text);
  void Change(TextPosition start, TextPosition end, std::string_view text);
  void Check();

  const std::string& uri() const { return uri_; }
  const LspText& text() const { return text_; }
  // The last check's (Check() first).
  const CheckResult& result() const { return result_; }

  // The same diagnostics as `sbtool check --format=json`, as a JSON array of protocol
  // Diagnostics appended to `out`; when some were not kept, a last one says how many.
  void AppendDiagnostics(std::string& out) const;
  // Quick fixes of the diagnostics on lines first..last, and one to apply them all.
  Json CodeActions(std::size_t first, std::size_t last) const;
  // The whole document as `fmt` writes it, or the records of lines first..last; nothing
  // when `fmt` cannot write it (`error` says why).
  std::optional<Json> Formatting(std::string& error) const;
  std::optional<Json> RangeFormatting(std::size_t first, std::size_t last,
                                      std::string& error) const;
  Json Hover(TextPosition position) const;
  Json Definition(TextPosition position) const;
  Json References(TextPosition position, bool include_declaration) const;
  Json Symbols() const;
  // The runs of Point records and of Line records, each foldable.
  Json FoldingRanges() const;

  // The point a position names: on a Point record its own, on a Line the point that end
  // joins (the nearer end, or the first off the fields); an index into result().index.points.
  std::optional<std::size_t> PointAt(TextPosition position) const;
  // The protocol's Range of columns first..end-1 (from 1, in bytes) of line `line` (from 1).
  Json Range(std::int32_t line, std::size_t first_column, std::size_t end_column) const;
  // A protocol TextEdit that puts `text` in place of columns first..end-1 of line `line`.
  Json TextEdit(std::int32_t line, std::size_t first_column, std::size_t end_column,
                std::string text) const;

 private:
  Json LineRange(std::int32_t line) const;
  Json WholeRange() const;
  Json DiagnosticOf(const Finding& finding) const;
  void AppendDiagnostic(std::string& out, const Finding& finding) const;
  void AppendRange(std::string& out, std::int32_t line, std::size_t first, std::size_t end) const;
  Json EditsOf(const Finding& finding) const;

  std::string uri_;
  LspText text_;
  std::size_t max_shown_ = 0;
  CheckResult result_;
  bool checked_ = false;
};

// The whole numbers a field holds right-aligned: as many digits as it has columns, or one
// fewer after a minus sign.
struct NumberRange {
  long long lowest = 0;
  long long highest = 0;
};
constexpr NumberRange NumbersOfField(wire::FieldColumns columns) {
  long long power = 1;
  for (std::size_t i = 1; i < columns.width; ++i) power *= 10;
  return {-(power - 1), power * 10 - 1};
}

// The path a file: URI names ("file:///a/b%20c.SB" is /a/b c.SB); empty for another scheme.
std::string PathOfUri(std::string_view uri);

}  // namespace sbtool
