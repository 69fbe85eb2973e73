#include "sbtool/report/fix_application.h"

#include <algorithm>
#include <vector>

#include "sbtool/text/source_lines.h"

namespace sbtool {
namespace {

struct Change {
  std::size_t offset = 0;  // into the file's bytes
  std::size_t length = 0;
  const std::string* replacement = nullptr;
};

}  // namespace

std::string ApplyFixes(std::string_view bytes, std::span<const Finding> findings) {
  const SourceLines source = SplitSourceLines(bytes);
  std::vector<Change> changes;
  for (const Finding& finding : findings)
    for (const Fix& fix : finding.fixes)
      for (const Edit& edit : fix.edits) {
        if (edit.line < 1 || static_cast<std::size_t>(edit.line) > source.lines.size()) continue;
        const std::string_view line = source.lines[static_cast<std::size_t>(edit.line) - 1];
        if (edit.column < 1 || edit.column - 1 + edit.length > line.size()) continue;
        const auto start = static_cast<std::size_t>(line.data() - bytes.data());
        changes.push_back(Change{start + edit.column - 1, edit.length, &edit.replacement});
      }
  // An insertion at the end of a replaced range stays after it.
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.length > b.length;
  });
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  std::size_t done = 0;  // bytes up to here are in `out`
  for (const Change& change : changes) {
    if (change.offset < done) continue;
    out.append(bytes.substr(done, change.offset - done));
    out += *change.replacement;
    done = change.offset + change.length;
  }
  out.append(bytes.substr(done));
  return out;
}

}  // namespace sbtool
