#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sbtool/check/finding.h"

namespace sbtool {

// A fix that ApplyFixes made, and the finding it mends.
struct AppliedFix {
  const Finding* finding = nullptr;
  const Fix* fix = nullptr;
};

struct FixedText {
  std::string text;
  std::vector<AppliedFix> applied;  // in the order of the findings
};

// `bytes` with the certain fixes of `findings` made (guesses are only offered: an author
// applies them one by one). A fix whose edits overlap one made before it, or reach beyond
// their line, is left out whole, as the author's tools expect of compilers' fix-its.
FixedText ApplyFixes(std::string_view bytes, std::span<const Finding> findings);

}  // namespace sbtool
