#pragma once

#include "sbtool/atomic_output.h"
#include "sbtool/indexed_image.h"
#include "sbtool/write_status.h"

namespace sbtool {

// Writes `image` as an 8-bit palette PNG with the 16 colours of the standard palette, so that
// every pixel's palette index is its colour index, to `out`, and commits it.
WriteStatus WritePng(AtomicOutput& out, const IndexedImage& image);

}  // namespace sbtool
