#include "sbtool/render/png_image.h"

#include "platform/image/png_encoding.h"

namespace sbtool {

wire::WriteStatus WritePng(wire::AtomicOutput& out, const wire::IndexedImage& image) {
  const bool encoded = out.ok() && wire::EncodePng(image, [&out](std::string_view bytes) {
                         return out.Write(bytes);
                       });
  // A failed write has said why already; only the encoder's own failure needs words.
  if (!encoded && out.ok()) out.Fail("cannot encode a PNG");
  return out.Commit();
}

}  // namespace sbtool
