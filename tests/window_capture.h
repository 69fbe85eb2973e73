#pragma once
// Reading a window's picture back from the X server through ImageMagick's import.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "platform/machine/palette.h"
#include "platform/present/screen_layout.h"
#include "test_support.h"

namespace wire::test {

// A screen capture: width, height and RGB bytes row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::string rgb;

  Rgb At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return {static_cast<std::uint8_t>(rgb[at]), static_cast<std::uint8_t>(rgb[at + 1]),
            static_cast<std::uint8_t>(rgb[at + 2])};
  }
};

inline std::optional<Picture> ParsePpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int max_value = 0;
  Picture picture;
  if (!(in >> magic >> picture.width >> picture.height >> max_value) || magic != "P6" ||
      max_value != 255) {
    return std::nullopt;
  }
  in.get();
  const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * 3;
  picture.rgb.resize(size);
  if (!in.read(picture.rgb.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return picture;
}

// The picture in the image file `path` (a PNG), read through ImageMagick, which no code of
// ours wrote.
inline std::optional<Picture> ReadPicture(const std::string& path) {
  return ParsePpm(RunProcess({"/usr/bin/convert", path, "-depth", "8", "ppm:-"}).out);
}

inline bool Near(Rgb a, Rgb b) {
  constexpr int kTolerance = 8;
  return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
         std::abs(a.b - b.b) <= kTolerance;
}

// Pixels near `color` in the part of the window where page pixels x0..x1, y0..y1 show.
inline int CountNear(const Picture& picture, Rgb color, int x0, int y0, int x1, int y1) {
  const PixelRect box = LayoutFor(picture.width, picture.height).picture;
  int count = 0;
  for (int y = box.y + y0 * box.h / 350; y < box.y + y1 * box.h / 350; ++y) {
    for (int x = box.x + x0 * box.w / 640; x < box.x + x1 * box.w / 640; ++x) {
      if (Near(picture.At(x, y), color)) ++count;
    }
  }
  return count;
}

inline int CountNear(const Picture& picture, Rgb color) {
  return CountNear(picture, color, 0, 0, 640, 350);
}

}  // namespace wire::test
