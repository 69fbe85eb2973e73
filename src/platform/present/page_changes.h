#pragma once

#include <vector>

#include "platform/machine/page.h"
#include "platform/present/screen_layout.h"

namespace wire {

// Tiles of this many pixels square are the unit of change between two shown pages: small
// enough that a frame of the scene changes about an eighth of the page, large enough that a
// frame needs only some dozens of rectangles.
inline constexpr int kChangeTilePx = 8;

// Fills `rects` with the parts of the page where `after` differs from `before`: each a run of
// changed tiles next to each other in one row of tiles (the last row of tiles is cut at the
// page's edge). Every differing pixel lies in exactly one rectangle; equal pages give none.
void FindPageChanges(const Page& before, const Page& after, std::vector<PixelRect>& rects);

// Copies the pixels of `rects` from `from` to `to`: after the changes found from `to` to
// `from`, this makes `to` equal to `from` at a fraction of a whole copy.
void CopyPageRects(const Page& from, Page& to, const std::vector<PixelRect>& rects);

}  // namespace wire
