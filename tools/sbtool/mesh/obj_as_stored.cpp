/*
 * Reads OBJ text line by line into a Mesh. NextWord consumes each line from its front: the keyword
 * first, then the operands from what is left of the same view. Positions are appended as they are
 * met and references are resolved against those so far, so an element can name just the vertices
 * above it. The first bad operand ends the read with its line number in `error`.
 */
#include "sbtool/mesh/obj_as_stored.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sbtool/text/message.h"

namespace sbtool {
namespace {

// Takes the next word off the front of `line`, which shrinks past it. An empty word means that the
// line is used up, and this is what ends the loop over an element's corners.
std::string_view NextWord(std::string_view& line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  // The last word has no blank after it; the minimum turns that npos into the line's end.
  const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
  const std::string_view word = line.substr(0, end);
  line.remove_prefix(end);
  return word;
}

// A vertex reference ("7", "-1", "7/2/3"): its index from 0, counting back from `count` for a
// negative one; false for one that is no vertex.
bool VertexIndex(std::string_view word, std::size_t count, std::uint32_t& index) {
  word = word.substr(0, word.find('/'));
  long long value = 0;
  const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be a number, so "7x" fails, and OBJ counts from 1, so 0 names nothing.
  if (failure != std::errc() || end != word.data() + word.size() || value == 0) return false;
  // With 5 vertices so far, "5" gives 4 and "-1" gives 5 - 1 = 4, while "6" gives 5 and "-6" gives
  // -1, which the range check refuses.
  const long long from_zero = value > 0 ? value - 1 : static_cast<long long>(count) + value;
  if (from_zero < 0 || static_cast<std::size_t>(from_zero) >= count) return false;
  index = static_cast<std::uint32_t>(from_zero);
  return true;
}

}  // namespace

std::optional<Mesh> ReadObjAsStored(std::string_view text, std::string& error) {
  Mesh mesh;
  std::size_t line_number = 0;
  std::vector<std::uint32_t> corners;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // A last line without a newline has `end` at the text's size, so one more must be clamped
    // before it is removed.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view keyword = NextWord(line);
    const auto fail = [&](std::string_view why) {
      error = Message({"line ", std::to_string(line_number), ": ", why});
      return std::nullopt;
    };
    if (keyword == "v") {
      MeshPosition position{};
      for (float& c : position) {
        const std::string_view word = NextWord(line);
        const auto [at, failure] = std::from_chars(word.data(), word.data() + word.size(), c);
        // from_chars also accepts "inf" and "nan", hence the separate test. Words after the third
        // are not looked at.
        if (word.empty() || failure != std::errc() || at != word.data() + word.size() ||
            !std::isfinite(c))
          return fail("a vertex position is not three finite numbers");
      }
      mesh.positions.push_back(position);
      continue;
    }
    if (keyword != "l" && keyword != "f") continue;  // points, normals, groups, materials
    corners.clear();
    for (std::string_view word = NextWord(line); !word.empty(); word = NextWord(line)) {
      std::uint32_t index = 0;
      if (!VertexIndex(word, mesh.positions.size(), index))
        return fail(Message({"'", Printable(word), "' names no vertex above it"}));
      corners.push_back(index);
    }
    if (keyword == "l") {
      // A polyline: each segment a line, as the file gives it.
      for (std::size_t k = 1; k < corners.size(); ++k) {
        mesh.indices.insert(mesh.indices.end(), {corners[k - 1], corners[k]});
        mesh.face_sizes.push_back(2);
      }
      continue;
    }
    const std::size_t start = mesh.indices.size();
    mesh.indices.insert(mesh.indices.end(), corners.begin(), corners.end());
    EndFace(mesh, start);
  }
  return mesh;
}

}  // namespace sbtool
