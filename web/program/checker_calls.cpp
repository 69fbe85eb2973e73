// The studio's calls into the model checker and the formatter: the very code of `sbtool check`
// and `sbtool fmt`, in a program of the page's own. They take the text in memory (no file
// system, which keeps the program small) and answer with records (boundary.json) that the
// checker keeps until its next call.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/model_record.h"
#include "program_boundary.h"
#include "sbtool/check/checked_file.h"
#include "sbtool/check/model_check.h"
#include "sbtool/format/model_format.h"
#include "sbtool/format/record_format.h"

namespace wire {

class StudioChecker {
 public:
  const boundary::Checked* Check(std::string_view bytes, std::string_view name) {
    Clear();
    // As many as `sbtool check` shows: a list of thousands would cost the page more than the
    // check.
    const sbtool::CheckResult result =
        sbtool::CheckModelText(bytes, name, sbtool::kDefaultMaxDiagnostics);
    diagnostics_.reserve(result.findings.size());
    for (const sbtool::Finding& finding : result.findings) {
      const sbtool::CodeInfo& info = sbtool::InfoOf(finding.code);
      boundary::Diagnostic& diagnostic = diagnostics_.emplace_back();
      diagnostic.line = finding.line;
      diagnostic.first = Number(finding.first_column);
      diagnostic.last = Number(finding.last_column);
      diagnostic.severity = Kept(std::string(sbtool::NameOf(finding.severity())));
      diagnostic.code = Kept(std::string(info.id));
      diagnostic.message = Kept(finding.message);
      std::vector<boundary::Note>& notes = notes_.emplace_back();
      for (const sbtool::Note& note : finding.notes) {
        notes.push_back({note.line, Number(note.column), Kept(note.message)});
      }
      diagnostic.notes = ListOf(notes);
      std::vector<boundary::Fix>& fixes = fixes_.emplace_back();
      for (const sbtool::Fix& fix : finding.fixes) {
        std::vector<boundary::Edit>& edits = edits_.emplace_back();
        for (const sbtool::Edit& edit : fix.edits) {
          const char* replacement = Kept(edit.replacement);
          edits.push_back({edit.line,
                           Number(edit.column),
                           Number(edit.length),
                           {replacement, Number(edit.replacement.size())}});
        }
        fixes.push_back({Kept(fix.description), ListOf(edits),
                         fix.applicability == sbtool::Applicability::kCertain ? 1 : 0});
      }
      diagnostic.fixes = ListOf(fixes);
    }
    checked_ = {Number(result.points), Number(result.lines), ListOf(diagnostics_),
                Number(result.not_shown.warnings), Number(result.not_shown.notes)};
    return &checked_;
  }

  // Every record that can be formatted is; the others keep their text, and say why.
  const boundary::Formatted* Format(std::string_view bytes) {
    Clear();
    const sbtool::FormattedFile formatted = sbtool::FormatModelText(bytes);
    const std::string& text = texts_.emplace_back(formatted.text);
    for (const sbtool::FileFormatMessage& message : formatted.messages) {
      if (message.message.severity != sbtool::FormatMessage::Severity::kError) continue;
      refused_.push_back(
          {message.line, Number(message.message.column), Kept(message.message.message)});
    }
    formatted_ = {{text.data(), Number(text.size())}, ListOf(refused_)};
    return &formatted_;
  }

  // Where the loader reads each field of a record, as the ruler shows it.
  const boundary::RecordColumns* Columns() {
    if (columns_.empty()) {
      // From the fields' one table. A coordinate is marked by its name (X, Y, Z), a point's
      // number by n, a line's two ends by a and b.
      for (const RecordKind kind : {RecordKind::kPoint, RecordKind::kLine}) {
        const std::string keyword(kind == RecordKind::kPoint ? kPointKeyword : kLineKeyword);
        char end_mark = 'a';
        for (const sbtool::RecordField& field : sbtool::RecordFields(kind)) {
          const std::string mark = field.real                   ? std::string(field.what)
                                   : kind == RecordKind::kPoint ? std::string("n")
                                                                : std::string(1, end_mark++);
          columns_.push_back(ColumnOf(keyword, std::string(field.what), mark, field.columns));
        }
      }
      record_columns_ = {ListOf(columns_)};
    }
    return &record_columns_;
  }

 private:
  static std::int32_t Number(std::size_t value) { return static_cast<std::int32_t>(value); }

  template <typename Item>
  static boundary::List<Item> ListOf(const std::vector<Item>& items) {
    return {items.data(), Number(items.size())};
  }

  // A text the page reads until the next call; a deque keeps each where it is.
  const char* Kept(std::string text) { return texts_.emplace_back(std::move(text)).c_str(); }

  boundary::Column ColumnOf(const std::string& keyword, std::string field, std::string mark,
                            FieldColumns columns) {
    // The ruler's texts live as long as the checker.
    const char* keyword_text = ruler_texts_.emplace_back(keyword).c_str();
    const char* field_text = ruler_texts_.emplace_back(std::move(field)).c_str();
    const char* mark_text = ruler_texts_.emplace_back(std::move(mark)).c_str();
    return {keyword_text, field_text, mark_text, Number(columns.first), Number(columns.last())};
  }

  void Clear() {
    texts_.clear();
    diagnostics_.clear();
    notes_.clear();
    fixes_.clear();
    edits_.clear();
    refused_.clear();
  }

  std::deque<std::string> texts_;
  std::vector<boundary::Diagnostic> diagnostics_;
  std::deque<std::vector<boundary::Note>> notes_;
  std::deque<std::vector<boundary::Fix>> fixes_;
  std::deque<std::vector<boundary::Edit>> edits_;
  std::vector<boundary::Refusal> refused_;
  boundary::Checked checked_;
  boundary::Formatted formatted_;
  std::deque<std::string> ruler_texts_;
  std::vector<boundary::Column> columns_;
  boundary::RecordColumns record_columns_;
};

}  // namespace wire

// The entry points, as web/program/boundary.json declares them.
extern "C" {

wire::StudioChecker* wire_web_checker_new() {
  return new wire::StudioChecker();
}

// `sbtool check` of the model text `text` named `name`: the counts of points and lines as the
// demo loads them, and the findings with their notes and fixes.
const wire::boundary::Checked* wire_web_check(wire::StudioChecker* checker, const char* text,
                                              std::int32_t text_size, const char* name) {
  return checker->Check(std::string_view(text, static_cast<std::size_t>(text_size)), name);
}

// `sbtool fmt` of the model text `text`, record by record.
const wire::boundary::Formatted* wire_web_format(wire::StudioChecker* checker, const char* text,
                                                 std::int32_t text_size) {
  return checker->Format(std::string_view(text, static_cast<std::size_t>(text_size)));
}

const wire::boundary::RecordColumns* wire_web_record_columns(wire::StudioChecker* checker) {
  return checker->Columns();
}

}  // extern "C"
