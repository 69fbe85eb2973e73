#include "platform/present/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/present/screen_layout.h"

namespace wire {

namespace {

// Blends two ARGB pixels channel by channel, two channels per multiply.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t red_blue =
      (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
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

// Fills `begin` and `end` with, for each of `page_size` page pixels, the first and one past
// the last output pixel whose taps include it. Taps only ever move forward, so these are
// ranges.
void TapRanges(const std::vector<ScaleTap>& taps, int page_size, std::vector<int>& begin,
               std::vector<int>& end) {
  const auto size = static_cast<std::size_t>(page_size);
  begin.assign(size, static_cast<int>(taps.size()));
  end.assign(size, 0);
  for (std::size_t o = 0; o < taps.size(); ++o) {
    for (const int p : {taps[o].first, taps[o].second}) {
      const auto at = static_cast<std::size_t>(p);
      begin[at] = std::min(begin[at], static_cast<int>(o));
      end[at] = std::max(end[at], static_cast<int>(o) + 1);
    }
  }
  // A page pixel that no output pixel samples (a picture smaller than the page) borrows the
  // bounds of its sampled neighbours, so that a range of page pixels maps to the output pixels
  // that sample any of them, or to none.
  const std::vector<int> sampled_end = end;
  for (std::size_t p = size; p-- > 0;) {
    if (sampled_end[p] == 0) begin[p] = p + 1 < size ? begin[p + 1] : static_cast<int>(taps.size());
  }
  for (std::size_t p = 0; p < size; ++p) {
    if (sampled_end[p] == 0) end[p] = p > 0 ? end[p - 1] : 0;
  }
}

// Every page pixel `kRepeat` times across; the factor known to the compiler makes this a few
// vector shuffles.
template <int kRepeat>
void RepeatPixels(const std::uint8_t* page_row, int first_pixel, int pixels,
                  const std::array<std::uint32_t, 16>& palette, std::uint32_t* out) {
  for (int x = 0; x < pixels; ++x) {
    const std::uint32_t color = palette[page_row[first_pixel + x] & 0x0F];
    for (int k = 0; k < kRepeat; ++k) out[x * kRepeat + k] = color;
  }
}

}  // namespace

std::vector<ScaleTap> ScaleTaps(int page_size, int output_size, bool smooth) {
  if (!smooth) {
    std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(output_size, 0)));
    for (int o = 0; o < output_size; ++o) {
      // The centre of output pixel o, (o + 1/2) * page / output, in exact integers.
      const auto at = static_cast<int>((2LL * o + 1) * page_size / (2LL * output_size));
      taps[static_cast<std::size_t>(o)] = {at, at, 0};
    }
    return taps;
  }
  const int factor = SharpFactor(page_size, output_size);
  const int last = page_size * factor - 1;
  std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(output_size, 0)));
  for (int o = 0; o < output_size; ++o) {
    const double at = std::clamp((o + 0.5) * (last + 1) / output_size - 0.5, 0.0, double(last));
    const int low = static_cast<int>(at);
    const int high = std::min(low + 1, last);
    ScaleTap& tap = taps[static_cast<std::size_t>(o)];
    tap.first = low / factor;
    tap.second = high / factor;
    tap.weight = static_cast<std::uint32_t>(std::lround((at - low) * 256));
    if (tap.first == tap.second || tap.weight == 0) {
      tap.second = tap.first;
      tap.weight = 0;
    } else if (tap.weight == 256) {
      tap.first = tap.second;
      tap.weight = 0;
    }
  }
  return taps;
}

PictureScaler::PictureScaler(int output_w, int output_h, bool smooth) : smooth_(smooth) {
  columns_ = ScaleTaps(kScreenWidthPx, std::max(output_w, 1), smooth);
  rows_ = ScaleTaps(kScreenHeightPx, std::max(output_h, 1), smooth);
  scaled_rows_.resize(columns_.size() * kScreenHeightPx);
  if (output_w % kScreenWidthPx == 0) repeat_ = output_w / kScreenWidthPx;
  TapRanges(columns_, kScreenWidthPx, column_begin_, column_end_);
  TapRanges(rows_, kScreenHeightPx, row_begin_, row_end_);
}

PixelRect PictureScaler::OutputRectOf(const PixelRect& page_rect) const {
  const int x0 = std::clamp(page_rect.x, 0, kScreenWidthPx - 1);
  const int y0 = std::clamp(page_rect.y, 0, kScreenHeightPx - 1);
  const int x1 = std::clamp(page_rect.x + page_rect.w - 1, x0, kScreenWidthPx - 1);
  const int y1 = std::clamp(page_rect.y + page_rect.h - 1, y0, kScreenHeightPx - 1);
  const int left = column_begin_[static_cast<std::size_t>(x0)];
  const int top = row_begin_[static_cast<std::size_t>(y0)];
  return {left, top, std::max(0, column_end_[static_cast<std::size_t>(x1)] - left),
          std::max(0, row_end_[static_cast<std::size_t>(y1)] - top)};
}

void PictureScaler::ScaleRowPart(const std::uint8_t* page_row,
                                 const std::array<std::uint32_t, 16>& palette, int first, int last,
                                 std::uint32_t* out) const {
  // Whole multiples: output columns first..last are whole page pixels.
  if (repeat_ >= 1 && repeat_ <= 4 && first % repeat_ == 0 && (last + 1) % repeat_ == 0) {
    const int from = first / repeat_;
    const int pixels = (last + 1 - first) / repeat_;
    switch (repeat_) {
      case 1:
        return RepeatPixels<1>(page_row, from, pixels, palette, out);
      case 2:
        return RepeatPixels<2>(page_row, from, pixels, palette, out);
      case 3:
        return RepeatPixels<3>(page_row, from, pixels, palette, out);
      default:
        return RepeatPixels<4>(page_row, from, pixels, palette, out);
    }
  }
  for (int o = first; o <= last; ++o) {
    const ScaleTap& tap = columns_[static_cast<std::size_t>(o)];
    const std::uint32_t color = palette[page_row[tap.first] & 0x0F];
    *out++ =
        tap.weight == 0 ? color : Blend(color, palette[page_row[tap.second] & 0x0F], tap.weight);
  }
}

void PictureScaler::ScaleRect(const Page& page, const std::array<std::uint32_t, 16>& palette,
                              void* pixels, int pitch_bytes, const PixelRect& page_rect) {
  const PixelRect out_rect = OutputRectOf(page_rect);
  if (out_rect.w == 0 || out_rect.h == 0) return;
  const int first = out_rect.x;
  const int last = out_rect.x + out_rect.w - 1;
  // Page rows scaled across, each once. Output rows take them in order and blend at most two
  // neighbours, so two rows of the rectangle's width are all there is to keep, hot in cache.
  const std::size_t part_w = static_cast<std::size_t>(out_rect.w);
  row_parts_.resize(2 * part_w);
  std::array<int, 2> part_row = {-1, -1};
  auto scaled_row = [&](int page_y) {
    const auto slot = static_cast<std::size_t>(page_y & 1);
    std::uint32_t* part = row_parts_.data() + slot * part_w;
    if (part_row[slot] != page_y) {
      ScaleRowPart(page.data() + static_cast<std::ptrdiff_t>(page_y) * kScreenWidthPx, palette,
                   first, last, part);
      part_row[slot] = page_y;
    }
    return part;
  };
  auto* out_row = static_cast<std::uint8_t*>(pixels) +
                  static_cast<std::ptrdiff_t>(out_rect.y) * pitch_bytes +
                  static_cast<std::ptrdiff_t>(first) * 4;
  for (int oy = out_rect.y; oy < out_rect.y + out_rect.h; ++oy, out_row += pitch_bytes) {
    const ScaleTap& tap = rows_[static_cast<std::size_t>(oy)];
    auto* out = reinterpret_cast<std::uint32_t*>(out_row);
    const std::uint32_t* upper = scaled_row(tap.first);
    if (tap.weight == 0) {
      std::memcpy(out, upper, static_cast<std::size_t>(out_rect.w) * sizeof *out);
    } else {
      BlendRows(upper, scaled_row(tap.second), tap.weight, out,
                static_cast<std::size_t>(out_rect.w));
    }
  }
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
    out_row += pitch_bytes;
  }
}

}  // namespace wire
