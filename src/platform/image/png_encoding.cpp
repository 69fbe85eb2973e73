#include "platform/image/png_encoding.h"

#include <png.h>

#include <vector>

#include "platform/machine/palette.h"

namespace wire {

namespace {

std::vector<png_bytep> RowPointers(const IndexedImage& image) {
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height_px));
  for (int y = 0; y < image.height_px; ++y) {
    // libpng only reads the rows it is given to write.
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.Row(y));
  }
  return rows;
}

// Our caller says what failed; libpng's own words would only repeat it.
void QuietError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  const auto* sink = static_cast<const ByteSink*>(png_get_io_ptr(png));
  if (!(*sink)({reinterpret_cast<const char*>(data), length})) png_error(png, "write failed");
}

// The bytes are flushed by whoever takes them.
void FlushNothing(png_structp /*png*/) {}

// libpng reports failures by jumping back to the setjmp below, so this function holds nothing
// that needs destroying: the rows are owned by the caller.
bool Encode(const IndexedImage& image, png_bytepp rows, const ByteSink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, const_cast<ByteSink*>(&sink), WriteBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width_px),
               static_cast<png_uint_32>(image.height_px), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[kStandardPalette.size()];
  for (std::size_t i = 0; i < kStandardPalette.size(); ++i) {
    palette[i] = {kStandardPalette[i].r, kStandardPalette[i].g, kStandardPalette[i].b};
  }
  png_set_PLTE(png, info, palette, static_cast<int>(kStandardPalette.size()));
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const IndexedImage& image, const ByteSink& sink) {
  std::vector<png_bytep> rows = RowPointers(image);
  return Encode(image, rows.data(), sink);
}

}  // namespace wire
