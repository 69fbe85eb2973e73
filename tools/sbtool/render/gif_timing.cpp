#include "sbtool/render/gif_timing.h"

#include <cstdint>

#include "platform/present/retrace_clock.h"

namespace sbtool {

namespace {

constexpr std::int64_t kNsPerCs = 10'000'000;

// When `frame` frames of the demo have been shown, in whole hundredths of a second (halves
// rounded up).
std::int64_t FrameEndCs(int frame) {
  return (wire::RetraceStart(frame).count() + kNsPerCs / 2) / kNsPerCs;
}

}  // namespace

int GifFrameDelayCs(GifTiming timing, int frame) {
  if (timing == GifTiming::kBrowser) return 2;
  // Rounding the end times rather than each delay keeps the error from adding up.
  return static_cast<int>(FrameEndCs(frame) - FrameEndCs(frame - 1));
}

}  // namespace sbtool
