#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sbtool/check/diagnostic_code.h"

namespace sbtool {

// A note that follows a diagnostic, at a place of its own (line 0: no place in the file).
struct Note {
  std::int32_t line = 0;
  std::size_t column = 0;
  std::string message;
};

// A change to the file: the columns first..first+length-1 of a line (length 0: an insertion
// before `column`) replaced by `replacement`.
struct Edit {
  std::int32_t line = 1;
  std::size_t column = 1;
  std::size_t length = 0;
  std::string replacement;
};

// How sure a fix is of what the author meant. A certain one (a record's fields put in their
// columns, a comma read as the decimal point) is applied by `check --fix` and an editor's
// "fix all"; a guess (a lower-case keyword, which may be how the author turned a record off,
// or a word that was never a keyword) is offered, and applied only when the author picks it.
enum class Applicability : std::uint8_t { kCertain, kGuess };

// "machine-applicable" or "maybe-incorrect", as machine reports name them.
std::string_view NameOf(Applicability applicability);

// What mends a finding: the edits and, for the author, what they change.
struct Fix {
  std::string description;
  std::vector<Edit> edits;
  Applicability applicability = Applicability::kCertain;
};

// One thing `sbtool check` tells a model author. Line and columns count from 1; line 0 means
// the file as a whole (its name, or that it cannot be read).
struct Finding {
  DiagnosticCode code = DiagnosticCode::kNumberReadsZero;
  std::int32_t line = 1;
  std::size_t column = 1;        // where the caret goes
  std::size_t first_column = 1;  // the columns underlined, the caret's included
  std::size_t last_column = 1;
  std::string message;
  std::string source;  // the line's text as the loader reads it; empty without a line
  std::vector<Note> notes;
  std::vector<Fix> fixes;
  bool denied = false;  // --deny made this warning an error

  Severity severity() const { return denied ? Severity::kError : InfoOf(code).severity; }
};

}  // namespace sbtool
