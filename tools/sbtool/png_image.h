#pragma once

#include <filesystem>

#include "sbtool/indexed_image.h"
#include "sbtool/write_status.h"

namespace sbtool {

// Writes `image` as an 8-bit palette PNG with the 16 colours of the standard palette, so that
// every pixel's palette index is its colour index. A file that cannot be written completely is
// removed.
WriteStatus WritePng(const std::filesystem::path& path, const IndexedImage& image);

}  // namespace sbtool
