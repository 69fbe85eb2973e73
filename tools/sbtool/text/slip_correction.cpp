/*
 * Guesses what a mistyped word in a model file was meant to be. A number is repaired by fixed
 * replacements and offered only if the loader's own conversion then accepts it; a keyword is found
 * by letter case first and by edit distance after that.
 */
#include "sbtool/text/slip_correction.h"

#include <algorithm>
#include <array>

#include "model/field_conversion.h"
#include "model/model_record.h"
#include "platform/dos/find_file.h"

namespace sbtool {
namespace {

bool Reads(std::string_view word, bool real) {
  return real ? !wire::ConvertReal(word).Failed() : !wire::ConvertInteger(word).Failed();
}

// Edits between two short words: insertions, deletions, substitutions and swaps of two
// neighbours each count one. Only asked about words of a few letters.
std::size_t SlipDistance(std::string_view a, std::string_view b) {
  constexpr std::size_t kLongest = 16;
  // Lengths up to 15 fit the table; a longer word gets a distance of 16, too far for a small slip
  // limit.
  if (a.size() >= kLongest || b.size() >= kLongest) return kLongest;
  std::array<std::array<std::size_t, kLongest + 1>, kLongest + 1> d{};
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // "Piont" for "Point" costs 1 here, where two substitutions would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> CorrectedNumber(std::string_view word, bool real) {
  if (word.empty() || Reads(word, real)) return std::nullopt;
  std::string corrected(word);
  std::replace_if(
      corrected.begin(), corrected.end(), [](char c) { return c == 'O' || c == 'o'; }, '0');
  // A comma is replaced only when it is the sole one and there is no point: "80,5" becomes "80.5",
  // but "1,000.5" keeps its comma.
  if (real && std::count(corrected.begin(), corrected.end(), ',') == 1 &&
      corrected.find('.') == std::string::npos)
    std::replace(corrected.begin(), corrected.end(), ',', '.');
  if (corrected == word || !Reads(corrected, real)) return std::nullopt;
  return corrected;
}

std::optional<std::string_view> NearKeyword(std::string_view word, std::size_t slips) {
  for (const std::string_view keyword : {wire::kPointKeyword, wire::kLineKeyword}) {
    if (word == keyword) return std::nullopt;
    if (wire::EqualIgnoringAsciiCase(word, keyword)) return keyword;
  }
  // The distance minds letter case: "lin" is 2 from "Line", so one allowed slip does not reach it.
  for (const std::string_view keyword : {wire::kPointKeyword, wire::kLineKeyword})
    if (const std::size_t distance = SlipDistance(word, keyword);
        distance >= 1 && distance <= slips)
      return keyword;
  return std::nullopt;
}

}  // namespace sbtool
