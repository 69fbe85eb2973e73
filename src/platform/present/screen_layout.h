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

// How the page is shown in the window; Scroll Lock goes from each to the next.
enum class Look {
  // Stretched to 4:3, enlarged by whole numbers with nearest pixels and smoothed to fit.
  kSmooth,
  // Stretched to 4:3 with nearest pixels only: exactly the 16 colours, and rows of uneven
  // height where the 350 lines do not divide the height.
  kHardPixels,
  // Not stretched: the largest whole multiple of 640 x 350 that fits, letterboxed (in an
  // output smaller than the page, the largest box of its shape, nearest pixels).
  kSquarePixels,
};

// The look after `look`, in a cycle.
Look NextLook(Look look);

// Where and how the page goes into an output of `output_w` x `output_h` pixels: scaled by
// whole numbers with nearest pixels to `prescale_w` x `prescale_h` (no smaller than the
// picture's box), then, when `smooth`, smoothly down to `picture`, centred in the output: the
// largest 4:3 box, or for square pixels the largest box of the page's own shape. Without
// smoothing the prescale is the page itself and every pixel of `picture` is the page pixel
// under its centre. Smooth pixels stay sharp, with at most a one-pixel blend at their edges.
struct ScreenLayout {
  int prescale_w = 0;
  int prescale_h = 0;
  PixelRect picture;
  bool smooth = true;
};

ScreenLayout LayoutFor(int output_w, int output_h, Look look = Look::kSmooth);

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
