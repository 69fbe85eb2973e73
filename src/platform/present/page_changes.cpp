#include "platform/present/page_changes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace wire {

namespace {

constexpr int kWordPx = sizeof(std::uint64_t);
constexpr int kRowWords = kScreenWidthPx / kWordPx;
static_assert(kScreenWidthPx % kWordPx == 0, "a row is whole 64-bit words");
static_assert(kChangeBandRows == 8, "a column's rows in a band are the 8 bits of one byte");

constexpr std::uint64_t kLowBits = 0x0101010101010101;

std::uint64_t WordAt(const std::uint8_t* row, int word) {
  std::uint64_t value = 0;
  std::memcpy(&value, row + static_cast<std::ptrdiff_t>(word) * kWordPx, sizeof value);
  return value;
}

// The rows from the first to the last of `rows`.
int RowsIn(unsigned rows) {
  return std::bit_width(rows) - std::countr_zero(rows);
}

// One band's changes, eight columns to a word: byte k of word w holds a bit for each row of
// the band where the pages differ in column 8 w + k (little-endian: byte k is pixel k).
using BandChanges = std::array<std::uint64_t, kRowWords>;

void MarkRow(const std::uint8_t* a, const std::uint8_t* b, int row_in_band, BandChanges& band) {
  for (int word = 0; word < kRowWords; ++word) {
    // The low bit of each byte set where that byte differs, all eight at once.
    std::uint64_t differs = WordAt(a, word) ^ WordAt(b, word);
    differs |= differs >> 4;
    differs |= differs >> 2;
    differs |= differs >> 1;
    band[static_cast<std::size_t>(word)] |= (differs & kLowBits) << row_in_band;
  }
}

// The rows of any of the eight columns of `columns` (a word of BandChanges).
unsigned RowsOfWord(std::uint64_t columns) {
  columns |= columns >> 32;
  columns |= columns >> 16;
  columns |= columns >> 8;
  return static_cast<unsigned>(columns) & 0xFFu;
}

// Joins the changes of a band, left to right a word (eight columns) at a time, into
// rectangles: a word's changed columns, with the rows of any of them, join the rectangle being
// built when the bigger rectangle costs no more than the two apart (one more rectangle costs
// kChangeRectCostPx of its own).
void ListBandRects(const BandChanges& band, int top, std::vector<PixelRect>& rects) {
  int first = -1;
  int last = -1;
  unsigned rows = 0;
  auto close = [&] {
    rects.push_back({first, top + std::countr_zero(rows), last - first + 1, RowsIn(rows)});
  };
  for (int word = 0; word < kRowWords; ++word) {
    const std::uint64_t columns = band[static_cast<std::size_t>(word)];
    if (columns == 0) continue;
    const int left = word * kWordPx + std::countr_zero(columns) / 8;
    const int right = word * kWordPx + (63 - std::countl_zero(columns)) / 8;
    const unsigned word_rows = RowsOfWord(columns);
    if (first >= 0) {
      const unsigned both = rows | word_rows;
      const int merged = (right - first + 1) * RowsIn(both);
      const int apart = (last - first + 1) * RowsIn(rows) + (right - left + 1) * RowsIn(word_rows) +
                        kChangeRectCostPx;
      if (merged <= apart) {
        last = right;
        rows = both;
        continue;
      }
      close();
    }
    first = left;
    last = right;
    rows = word_rows;
  }
  if (first >= 0) close();
}

}  // namespace

void FindPageChanges(const Page& before, const Page& after, std::vector<PixelRect>& rects) {
  rects.clear();
  for (int top = 0; top < kScreenHeightPx; top += kChangeBandRows) {
    const int height = std::min(kChangeBandRows, kScreenHeightPx - top);
    const std::size_t start = static_cast<std::size_t>(top) * kScreenWidthPx;
    const std::size_t size = static_cast<std::size_t>(height) * kScreenWidthPx;
    // Most bands of a frame are unchanged; one comparison of the whole band tells.
    if (std::memcmp(before.data() + start, after.data() + start, size) == 0) continue;
    BandChanges band{};
    for (int y = top; y < top + height; ++y) {
      const std::uint8_t* a = before.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidthPx;
      const std::uint8_t* b = after.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidthPx;
      if (std::memcmp(a, b, kScreenWidthPx) != 0) MarkRow(a, b, y - top, band);
    }
    ListBandRects(band, top, rects);
  }
}

void CopyPageRects(const Page& from, Page& to, const std::vector<PixelRect>& rects) {
  for (const PixelRect& r : rects) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      const std::size_t at =
          static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(r.x);
      std::memcpy(to.data() + at, from.data() + at, static_cast<std::size_t>(r.w));
    }
  }
}

}  // namespace wire
