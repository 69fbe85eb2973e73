#pragma once

namespace wire {

// The picture is 640 x 350 pixels shown at 4:3, as a VGA monitor stretches the 350 lines to
// the height of 480.
inline constexpr int kMonitorWidthPx = 640;
inline constexpr int kMonitorHeightPx = 480;

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  bool operator==(const PixelRect&) const = default;
};

// Where and how the page goes into an output of `output_w` x `output_h` pixels: scaled by
// whole numbers with nearest pixels to `prescale_w` x `prescale_h` (no smaller than the
// picture's box), then smoothly down to `picture`, the largest 4:3 box centred in the output.
// Pixels stay sharp, with at most a one-pixel blend at their edges.
struct ScreenLayout {
  int prescale_w = 0;
  int prescale_h = 0;
  PixelRect picture;
};

ScreenLayout LayoutFor(int output_w, int output_h);

// The sharp-scaling rule along one axis: `page_size` pixels are first repeated this many
// times, the smallest whole number that reaches `output_size` (at least 1), and only the last
// step, down to the output, blends.
int SharpFactor(int page_size, int output_size);

struct PixelSize {
  int w = 0;
  int h = 0;
};

// The window's first size: the largest whole multiple of 640 x 480 that fits `usable_w` x
// `usable_h`, or on a desktop too small for even one, the largest 4:3 size that fits it.
PixelSize InitialWindowSize(int usable_w, int usable_h);

}  // namespace wire
