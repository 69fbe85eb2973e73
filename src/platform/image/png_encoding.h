#pragma once

#include <functional>
#include <string_view>

#include "platform/image/indexed_image.h"

namespace wire {

// Takes the encoded bytes piece by piece, in order; false stops the encoding (a failed write).
using ByteSink = std::function<bool(std::string_view bytes)>;

// Encodes `image` as an 8-bit palette PNG with the 16 colours of the standard palette, so that
// every pixel's palette index is its colour index: the one PNG encoding of every program, so
// that a picture saved anywhere is byte for byte the one `sbtool render` writes. False when the
// encoder failed or `sink` refused a piece.
bool EncodePng(const IndexedImage& image, const ByteSink& sink);

}  // namespace wire
