#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sbtool/check/model_check.h"
#include "sbtool/text/source_lines.h"

namespace sbtool {

// An open model file in the editor: its text, checked as `sbtool check` checks it, and the
// answers to the editor's questions about it, as Language Server Protocol values. Positions
// are the protocol's (line and character from 0); a character is taken to be a byte, which
// it is in the ASCII that model files are written in.
class LspDocument {
 public:
  using Json = nlohmann::ordered_json;

  LspDocument(std::string uri, std::string text);
  // Holds views into its own text.
  LspDocument(const LspDocument&) = delete;
  LspDocument& operator=(const LspDocument&) = delete;
  void Replace(std::string text);

  // The same diagnostics as `sbtool check --format=json`, as a JSON array of protocol
  // Diagnostics appended to `out`.
  void AppendDiagnostics(std::string& out) const;
  // Quick fixes of the diagnostics on lines first..last (from 0), and one to apply them all.
  Json CodeActions(std::int32_t first, std::int32_t last) const;
  // The whole document as `fmt` writes it, or the records of lines first..last; nothing
  // when `fmt` cannot write it (`error` says why).
  std::optional<Json> Formatting(std::string& error) const;
  std::optional<Json> RangeFormatting(std::int32_t first, std::int32_t last,
                                      std::string& error) const;
  Json Hover(const Json& position) const;
  Json Definition(const Json& position) const;
  Json References(const Json& position, bool include_declaration) const;
  Json Symbols() const;

 private:
  // The point a position names: on a Point record its own, on a Line the point that end
  // joins (the nearer end, or the first off the fields).
  std::optional<std::size_t> PointAt(const Json& position) const;
  Json Range(std::int32_t line, std::size_t first_column, std::size_t end_column) const;
  Json LineRange(std::int32_t line) const;
  Json WholeRange() const;
  Json DiagnosticOf(const Finding& finding) const;
  void AppendDiagnostic(std::string& out, const Finding& finding) const;
  Json EditsOf(const Finding& finding) const;

  std::string uri_;
  std::string text_;
  SourceLines lines_;  // views into text_
  CheckResult result_;
};

// The path a file: URI names ("file:///a/b%20c.SB" is /a/b c.SB); empty for another scheme.
std::string PathOfUri(std::string_view uri);

}  // namespace sbtool
