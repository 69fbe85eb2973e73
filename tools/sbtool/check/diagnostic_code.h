#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace sbtool {

// How much a diagnostic matters: an error ends the demo with a run-time error (or keeps the
// file from being read at all), a warning is a line the loader reads differently from how it
// reads, a note explains or informs.
enum class Severity : std::uint8_t { kError, kWarning, kNote };

std::string_view NameOf(Severity severity);

// Every kind of diagnostic `sbtool check` gives. The codes are stable: scripts and code
// scanning tools key on them.
enum class DiagnosticCode : std::uint8_t {
  kNameCase,
  kNameShadowed,
  kNameNeverLoaded,
  kLongLine,
  kLfLineEnd,
  kCtrlZ,
  kKeywordPrefix,
  kKeywordCase,
  kKeywordHidden,
  kKeywordNear,
  kNumberReadsZero,
  kNumberTooWide,
  kTextNotRead,
  kRunsPast,
  kOutOfColumns,
  kNumberSlip,
  kCannotFormat,
  kDuplicatePoint,
  kUndefinedEnd,
  kLineBeforePoints,
  kUnusedPoint,
  kSelfLine,
  kDuplicateEdge,
  kListFull,
  kBeyondScreenRange,
  kBeyondRealRange,
  kReach,
  kUnreadable,
};

// What `sbtool explain` tells about a code.
struct CodeInfo {
  DiagnosticCode code;
  std::string_view id;  // "SB030"
  Severity severity;
  std::string_view title;  // a few words, for the code's listing
  std::string_view explanation;
  std::string_view wrong;  // lines of a model file that get the diagnostic
  std::string_view right;  // the same, mended
};

const CodeInfo& InfoOf(DiagnosticCode code);
// By id, in any case ("sb030" too).
std::optional<DiagnosticCode> CodeOfId(std::string_view id);
std::span<const CodeInfo> AllCodes();

}  // namespace sbtool
