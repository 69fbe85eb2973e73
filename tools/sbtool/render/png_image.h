#pragma once

#include "platform/image/indexed_image.h"
#include "sbtool/io/atomic_output.h"
#include "sbtool/io/write_status.h"

namespace sbtool {

// Writes `image` as the platform's PNG encoding (platform/image/png_encoding.h) to `out`, and
// commits it.
WriteStatus WritePng(AtomicOutput& out, const wire::IndexedImage& image);

}  // namespace sbtool
