/*
 * Cuts bytes into lines without copying: the lines and the tail are views, so the caller's buffer
 * must outlive them.
 */
#include "sbtool/text/source_lines.h"

namespace sbtool {

SourceLines SplitSourceLines(std::string_view bytes) {
  constexpr char kCtrlZ = '\x1A';
  SourceLines source;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const char c = bytes[pos];
    if (c == kCtrlZ) {
      // Text just before the Ctrl-Z is a line of its own; after a line end there is none to add.
      if (pos > start) source.lines.push_back(bytes.substr(start, pos - start));
      source.tail = bytes.substr(pos);
      return source;
    }
    if (c != '\r' && c != '\n') {
      ++pos;
      continue;
    }
    source.lines.push_back(bytes.substr(start, pos - start));
    pos += (c == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? 2 : 1;
    start = pos;
  }
  if (pos > start) source.lines.push_back(bytes.substr(start));
  return source;
}

}  // namespace sbtool
