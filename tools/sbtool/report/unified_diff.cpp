/*
 * Builds a unified diff in three passes: both texts are cut into lines, the lines are compared
 * into a list of changed runs, and neighbouring runs are grouped into hunks with their context.
 * The lines are views into the caller's two texts, so no line is copied until it is appended to
 * the output. The runs are in rising order and do not overlap, which lets the hunk loop walk the
 * first text once.
 */
#include "sbtool/report/unified_diff.h"

#include <algorithm>
#include <vector>

#include "sbtool/text/message.h"

namespace sbtool {
namespace {

constexpr std::size_t kContext = 3;

// The lines of `text`, each with its line end: LF, CR LF or a CR alone.
std::vector<std::string_view> LinesWithEnds(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(text.substr(start, i + 1 - start));
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A run of changed lines: [first, first + count) of each text.
struct Change {
  std::size_t before_first = 0;
  std::size_t before_count = 0;
  std::size_t after_first = 0;
  std::size_t after_count = 0;
};

std::vector<Change> Changes(const std::vector<std::string_view>& a,
                            const std::vector<std::string_view>& b) {
  std::vector<Change> changes;
  if (a.size() == b.size()) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      if (!changes.empty() && changes.back().before_first + changes.back().before_count == i) {
        ++changes.back().before_count;
        ++changes.back().after_count;
      } else {
        changes.push_back(Change{i, 1, i, 1});
      }
    }
    return changes;
  }
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  // The tail may not reach into the head. From two lines "x" to one, the head takes 1 and leaves
  // the second text nothing, so the tail is 0 and the change is one removed line.
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
    ++tail;
  changes.push_back(Change{head, a.size() - head - tail, head, b.size() - head - tail});
  return changes;
}

void AppendLine(std::string& out, char mark, std::string_view line) {
  out += mark;
  out += line;
  if (line.empty() || (line.back() != '\n' && line.back() != '\r'))
    out += "\n\\ No newline at end of file\n";
}

// "3,7" as a hunk header names a range: its first line from 1 (the line before it when empty).
std::string Range(std::size_t first, std::size_t count) {
  return Message({std::to_string(count == 0 ? first : first + 1), ",", std::to_string(count)});
}

}  // namespace

std::string UnifiedDiff(std::string_view name, std::string_view before, std::string_view after) {
  if (before == after) return {};
  const std::vector<std::string_view> a = LinesWithEnds(before);
  const std::vector<std::string_view> b = LinesWithEnds(after);
  const std::vector<Change> changes = Changes(a, b);
  std::string out = Message({"--- ", name, "\n+++ ", name, "\n"});
  for (std::size_t first = 0; first < changes.size();) {
    // Changes closer than twice the context share a hunk.
    std::size_t last = first;
    // The gap is measured in the first text: a run ending at 11 takes in one that starts at 17,
    // where their contexts touch, but not one at 18.
    while (last + 1 < changes.size() &&
           changes[last + 1].before_first <=
               changes[last].before_first + changes[last].before_count + 2 * kContext)
      ++last;
    const Change& from = changes[first];
    const Change& to = changes[last];
    const std::size_t lead = std::min(kContext, from.before_first);
    const std::size_t before_end = std::min(a.size(), to.before_first + to.before_count + kContext);
    // Context lines are the same in both texts, so lead and trail, cut short at the ends of the
    // first text, also give the range in the second.
    const std::size_t trail = before_end - (to.before_first + to.before_count);
    const std::size_t before_first = from.before_first - lead;
    const std::size_t after_first = from.after_first - lead;
    const std::size_t after_end = to.after_first + to.after_count + trail;
    out += Message({"@@ -", Range(before_first, before_end - before_first), " +",
                    Range(after_first, after_end - after_first), " @@\n"});
    std::size_t i = before_first;
    for (std::size_t c = first; c <= last; ++c) {
      for (; i < changes[c].before_first; ++i) AppendLine(out, ' ', a[i]);
      for (std::size_t k = 0; k < changes[c].before_count; ++k) AppendLine(out, '-', a[i + k]);
      for (std::size_t k = 0; k < changes[c].after_count; ++k)
        AppendLine(out, '+', b[changes[c].after_first + k]);
      // Context is copied from the first text, so i passes the removed lines and takes no account
      // of the added ones.
      i += changes[c].before_count;
    }
    for (; i < before_end; ++i) AppendLine(out, ' ', a[i]);
    first = last + 1;
  }
  return out;
}

}  // namespace sbtool
