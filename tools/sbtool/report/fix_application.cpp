#include "sbtool/report/fix_application.h"

#include <algorithm>
#include <map>
#include <optional>

#include "sbtool/text/source_lines.h"

namespace sbtool {
namespace {

struct Change {
  std::size_t offset = 0;  // into the file's bytes
  std::size_t length = 0;
  const std::string* replacement = nullptr;
};

// The fix's edits as changes of the file's bytes; nothing when one of them is out of place.
std::optional<std::vector<Change>> ChangesOf(const Fix& fix, std::string_view bytes,
                                             const SourceLines& source) {
  std::vector<Change> changes;
  changes.reserve(fix.edits.size());
  for (const Edit& edit : fix.edits) {
    if (edit.line < 1 || static_cast<std::size_t>(edit.line) > source.lines.size())
      return std::nullopt;
    const std::string_view line = source.lines[static_cast<std::size_t>(edit.line) - 1];
    if (edit.column < 1 || edit.column - 1 + edit.length > line.size()) return std::nullopt;
    const auto start = static_cast<std::size_t>(line.data() - bytes.data());
    changes.push_back(Change{start + edit.column - 1, edit.length, &edit.replacement});
  }
  return changes;
}

bool Overlap(const Change& a, const Change& b) {
  // One place takes one insertion: which of two would come first is anyone's guess.
  if (a.length == 0 && b.length == 0) return a.offset == b.offset;
  // An insertion at the end of a replaced range, or at its start, stays beside it.
  if (a.length == 0 || b.length == 0) return a.offset > b.offset && a.offset < b.offset + b.length;
  return a.offset < b.offset + b.length && b.offset < a.offset + a.length;
}

// Whether `change` overlaps one of the changes taken (by offset; no two of them overlap).
bool Clashes(const std::multimap<std::size_t, Change>& taken, const Change& change) {
  const auto after = taken.upper_bound(change.offset);
  for (auto it = after; it != taken.end() && it->first < change.offset + change.length; ++it)
    if (Overlap(change, it->second) || Overlap(it->second, change)) return true;
  // Before it, only the last replaced range can reach into it.
  for (auto it = after; it != taken.begin();) {
    --it;
    if (Overlap(change, it->second) || Overlap(it->second, change)) return true;
    if (it->second.length > 0) break;
  }
  return false;
}

}  // namespace

FixedText ApplyFixes(std::string_view bytes, std::span<const Finding> findings) {
  const SourceLines source = SplitSourceLines(bytes);
  FixedText fixed;
  std::multimap<std::size_t, Change> taken;
  for (const Finding& finding : findings)
    for (const Fix& fix : finding.fixes) {
      if (fix.applicability != Applicability::kCertain) continue;
      std::optional<std::vector<Change>> changes = ChangesOf(fix, bytes, source);
      if (!changes) continue;
      // Edits of one fix never overlap one another; a fix clashing with one taken is left out.
      if (std::any_of(changes->begin(), changes->end(),
                      [&](const Change& c) { return Clashes(taken, c); }))
        continue;
      for (const Change& c : *changes) taken.emplace(c.offset, c);
      fixed.applied.push_back(AppliedFix{&finding, &fix});
    }
  // By offset; at one offset, an insertion goes before the range replaced from there. No two
  // changes taken overlap, so each starts where the one before it ended, or after.
  std::vector<Change> ordered;
  ordered.reserve(taken.size());
  for (const auto& [offset, change] : taken) ordered.push_back(change);
  std::sort(ordered.begin(), ordered.end(), [](const Change& a, const Change& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
  });
  fixed.text.reserve(bytes.size() + bytes.size() / 2);
  std::size_t done = 0;  // bytes up to here are in the text
  for (const Change& change : ordered) {
    fixed.text.append(bytes.substr(done, change.offset - done));
    fixed.text += *change.replacement;
    done = change.offset + change.length;
  }
  fixed.text.append(bytes.substr(done));
  return fixed;
}

}  // namespace sbtool
