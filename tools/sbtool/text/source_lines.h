#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace sbtool {

// A model file cut into lines by the loader's rules (CR, LF and CR LF end a line; a Ctrl-Z ends
// the file), but keeping each line whole: a tool that rewrites a file must not lose the part of
// a long line the loader skips.
struct SourceLines {
  std::vector<std::string_view> lines;  // without their ends
  std::string_view tail;                // the first Ctrl-Z and everything after it, or empty
};

SourceLines SplitSourceLines(std::string_view bytes);

}  // namespace sbtool
