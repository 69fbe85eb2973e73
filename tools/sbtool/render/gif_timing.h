#pragma once

namespace sbtool {

// How an animated GIF spends its frame delays, which the format counts in hundredths of a
// second.
enum class GifTiming {
  // 2 cs for every frame: the shortest delay that web browsers honour (they show frames of
  // 0 or 1 cs for 10 cs), so the animation plays evenly everywhere, at 50 frames a second,
  // 71% of the demo's speed.
  kBrowser,
  // 1 and 2 cs mixed so that every frame ends as close as possible to where the demo's does
  // (1.427 cs on average): the demo's own speed in viewers that honour short delays, very
  // slow in browsers.
  kExact,
};

// The delay of `frame` (counted from 1) in hundredths of a second. The demo draws one frame
// per vertical retrace, so frames end where the retrace clock says the retraces start.
int GifFrameDelayCs(GifTiming timing, int frame);

}  // namespace sbtool
