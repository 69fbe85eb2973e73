#pragma once

#include "platform/files/atomic_output.h"
#include "platform/files/write_status.h"
#include "platform/image/indexed_image.h"

namespace sbtool {

// Writes `image` as the platform's PNG encoding (platform/image/png_encoding.h) to `out`, and
// commits it.
wire::WriteStatus WritePng(wire::AtomicOutput& out, const wire::IndexedImage& image);

}  // namespace sbtool
