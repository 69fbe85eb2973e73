/*
 * Turns a page of colour indexes into a 32-bit picture of another size, in two passes. Scale first
 * stretches every page row sideways into scaled_rows_, then builds each output row by copying one
 * of those or blending two. Which pixels to mix, and how much, is worked out once in the
 * constructor, so a scaler serves one output size. Every Scale call overwrites scaled_rows_ and
 * same_as_above_, so calls on one scaler must not overlap.
 */
#include "platform/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/screen_layout.h"

namespace wire {

namespace {

// Blends two ARGB pixels channel by channel, two channels per multiply.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  // The two weights add up to 256, so a channel's sum is at most 255 * 256 = 65280: it fits in 16
  // bits and never carries into the channel above.
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t red_blue =
      (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  // Shifted down before the multiply, the products land back in the alpha and green positions, so
  // no final shift is needed.
  const std::uint32_t alpha_green =
      ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight)) & 0xFF00FF00u;
  return red_blue | alpha_green;
}

// The same blend over whole rows, byte by byte in 16 bits, which compilers turn into vector
// code on any x86-64.
void BlendRows(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t weight,
               std::uint32_t* out, std::size_t pixels) {
  const auto* a = reinterpret_cast<const std::uint8_t*>(first);
  const auto* b = reinterpret_cast<const std::uint8_t*>(second);
  auto* o = reinterpret_cast<std::uint8_t*>(out);
  const auto w = static_cast<std::uint16_t>(weight);
  const auto keep = static_cast<std::uint16_t>(256 - weight);
  for (std::size_t i = 0; i < pixels * 4; ++i) {
    o[i] = static_cast<std::uint8_t>((a[i] * keep + b[i] * w) >> 8);
  }
}

}  // namespace

std::vector<ScaleTap> ScaleTaps(int page_size, int output_size) {
  const int factor = SharpFactor(page_size, output_size);
  const int last = page_size * factor - 1;
  std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(output_size, 0)));
  for (int o = 0; o < output_size; ++o) {
    // Output centres are mapped to positions among the page pixels enlarged `factor` times. With
    // factor 1, 640 to 1280, output pixel 1 falls at 1.5 * 640 / 1280 - 0.5 = 0.25: low 0, weight
    // 64. Pixel 0 would fall at -0.25 and is clamped to 0.
    const double at = std::clamp((o + 0.5) * (last + 1) / output_size - 0.5, 0.0, double(last));
    const int low = static_cast<int>(at);
    const int high = std::min(low + 1, last);
    ScaleTap& tap = taps[static_cast<std::size_t>(o)];
    // Back to page pixels: with factor 2, enlarged pixels 2 and 3 are both page pixel 1, so only
    // the step from 3 to 4 blends.
    tap.first = low / factor;
    tap.second = high / factor;
    tap.weight = static_cast<std::uint32_t>(std::lround((at - low) * 256));
    if (tap.first == tap.second || tap.weight == 0) {
      tap.second = tap.first;
      tap.weight = 0;
    } else if (tap.weight == 256) {
      // Rounding reached the second pixel entirely; storing it as `first` lets weight 0 alone mean
      // a plain copy.
      tap.first = tap.second;
      tap.weight = 0;
    }
  }
  return taps;
}

PictureScaler::PictureScaler(int output_w, int output_h) {
  // At least one tap each way, even for a zero or negative size.
  columns_ = ScaleTaps(kScreenWidthPx, std::max(output_w, 1));
  rows_ = ScaleTaps(kScreenHeightPx, std::max(output_h, 1));
  scaled_rows_.resize(columns_.size() * kScreenHeightPx);
  if (output_w % kScreenWidthPx == 0) repeat_ = output_w / kScreenWidthPx;
}

void PictureScaler::ScaleRow(const std::uint8_t* page_row,
                             const std::array<std::uint32_t, 16>& palette,
                             std::uint32_t* out) const {
  if (repeat_ > 0) {
    // A whole multiple across: each page pixel `repeat_` times, nothing to blend. Runs of
    // eight equal pixels, most of the background, are looked up once.
    constexpr int kRun = 8;
    for (int x = 0; x < kScreenWidthPx; x += kRun) {
      std::uint64_t run = 0;
      std::memcpy(&run, page_row + x, kRun);
      // The multiply copies the byte into all eight places: 0x07 gives 0x0707070707070707.
      if (run == page_row[x] * 0x0101010101010101ull) {
        std::fill_n(out, kRun * repeat_, palette[page_row[x] & 0x0F]);
        out += kRun * repeat_;
        continue;
      }
      for (int i = 0; i < kRun; ++i) {
        out = std::fill_n(out, repeat_, palette[page_row[x + i] & 0x0F]);
      }
    }
    return;
  }
  for (const ScaleTap& tap : columns_) {
    const std::uint32_t first = palette[page_row[tap.first] & 0x0F];
    *out++ =
        tap.weight == 0 ? first : Blend(first, palette[page_row[tap.second] & 0x0F], tap.weight);
  }
}

void PictureScaler::Scale(const Page& page, const std::array<std::uint32_t, 16>& palette,
                          void* pixels, int pitch_bytes) {
  const std::size_t width = columns_.size();
  // Runs of equal rows (the plain background) are scaled once and copied, not blended.
  for (int y = 0; y < kScreenHeightPx; ++y) {
    const std::uint8_t* row = page.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidthPx;
    std::uint32_t* scaled = scaled_rows_.data() + y * width;
    same_as_above_[static_cast<std::size_t>(y)] =
        y > 0 && std::memcmp(row, row - kScreenWidthPx, kScreenWidthPx) == 0;
    if (same_as_above_[static_cast<std::size_t>(y)]) {
      // Reads the scaled row above, so rows must be filled from the top down.
      std::memcpy(scaled, scaled - width, width * sizeof *scaled);
    } else {
      ScaleRow(row, palette, scaled);
    }
  }
  auto* out_row = static_cast<std::uint8_t*>(pixels);
  for (const ScaleTap& tap : rows_) {
    auto* out = reinterpret_cast<std::uint32_t*>(out_row);
    const std::uint32_t* first = scaled_rows_.data() + tap.first * width;
    // Taps blend neighbouring rows only, so an equal lower row means nothing to blend.
    if (tap.weight == 0 || same_as_above_[static_cast<std::size_t>(tap.second)]) {
      std::memcpy(out, first, width * sizeof *out);
    } else {
      const std::uint32_t* second = scaled_rows_.data() + tap.second * width;
      BlendRows(first, second, tap.weight, out, width);
    }
    // The pitch is in bytes and may exceed the row's pixels; any padding is left untouched.
    out_row += pitch_bytes;
  }
}

}  // namespace wire
