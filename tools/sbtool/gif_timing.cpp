#include "sbtool/gif_timing.h"

#include <cmath>

namespace sbtool {

namespace {

// When `frame` frames of the demo have been shown, in whole hundredths of a second.
long long FrameEndCs(int frame) {
  return std::llround(frame * 100.0 / kRetraceHz);
}

}  // namespace

int GifFrameDelayCs(GifTiming timing, int frame) {
  if (timing == GifTiming::kBrowser) return 2;
  // Rounding the end times rather than each delay keeps the error from adding up.
  return static_cast<int>(FrameEndCs(frame) - FrameEndCs(frame - 1));
}

}  // namespace sbtool
