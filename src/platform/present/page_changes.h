#pragma once

#include <vector>

#include "platform/machine/page.h"
#include "platform/present/screen_layout.h"

namespace wire {

// Changes between two shown pages are found in bands of this many rows (the last band is cut
// at the page's edge), eight columns (one 64-bit word of a row) at a time.
inline constexpr int kChangeBandRows = 8;
// What one more rectangle costs to send beside its pixels, in page pixels: two pieces of change
// in a band become one rectangle when that covers no more than this beyond the two. Each
// rectangle is a request to the window system and a scaling of its own; cheaper rectangles
// would send fewer pixels in many more of them, and cost more (bench/wiredemo_run.sh).
inline constexpr int kChangeRectCostPx = 128;

// Fills `rects` with the parts of the page where `after` differs from `before`, in each band
// left to right: rectangles no bigger than their changes need (each one's first and last
// column and its top and bottom row hold a differing pixel), two pieces joined when that is
// cheaper than sending them apart. Every differing pixel lies in exactly one rectangle; equal
// pages give none. A frame of the scene comes to about 26,000 page pixels in 53 rectangles,
// where whole 8 x 8 tiles took 29,000 in 62 (bench/present_bench.cpp).
void FindPageChanges(const Page& before, const Page& after, std::vector<PixelRect>& rects);

// Copies the pixels of `rects` from `from` to `to`: after the changes found from `to` to
// `from`, this makes `to` equal to `from` at a fraction of a whole copy.
void CopyPageRects(const Page& from, Page& to, const std::vector<PixelRect>& rects);

}  // namespace wire
