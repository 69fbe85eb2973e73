#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sbtool/check/finding.h"

namespace sbtool {

// `bytes` with the edits of every fix of `findings` made. An edit that overlaps one made
// before it, or reaches beyond its line, is left out, so that each fix stays whole or absent
// as the author's tools expect of compilers' fix-its.
std::string ApplyFixes(std::string_view bytes, std::span<const Finding> findings);

}  // namespace sbtool
