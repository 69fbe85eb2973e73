#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sbtool/check/finding.h"

namespace sbtool {

// A finding's fixes for `check --format=json`: [{"description", "applicability", "edits":
// [{"line", "column", "length", "replacement"}]}], columns from 1 as in the diagnostic, length
// in bytes; applicability "machine-applicable" (`check --fix` applies it) or "maybe-incorrect"
// (a guess, only offered).
nlohmann::ordered_json FixesJson(const Finding& finding);

// The same as SARIF 2.1.0 `fix` objects on the artifact `uri`: each edit a replacement of a
// deleted region (endColumn: the column after it) by inserted content; the applicability in
// the fix's properties.
nlohmann::ordered_json SarifFixes(const std::string& uri, const Finding& finding);

}  // namespace sbtool
