#pragma once

#include "platform/files/atomic_output.h"
#include "platform/files/write_status.h"
#include "platform/image/indexed_image.h"

struct GifFileType;

namespace sbtool {

// An animated GIF written frame by frame: whole frames of one size in the 16 colours of the
// standard palette (the global colour table), looping forever, written to `out`. The first
// failure is kept (in `out`) and every later call does nothing; Finish reports it. An animation
// not finished leaves `out` uncommitted.
class GifAnimation {
 public:
  GifAnimation(wire::AtomicOutput& out, int width_px, int height_px);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Appends `frame`, shown for `delay_cs` hundredths of a second. It must have the
  // animation's size.
  void AddFrame(const wire::IndexedImage& frame, int delay_cs);

  // False once something has failed.
  bool ok() const { return out_.ok(); }

  // Completes the animation and commits `out`.
  wire::WriteStatus Finish();

 private:
  void WriteHeader();
  void WriteLoopBlock();
  void WriteDelay(int delay_cs);
  void WritePixels(const wire::IndexedImage& frame);
  // True when the giflib call that returned `result` succeeded; else keeps why it failed.
  bool Succeeded(int result);
  void Fail(int gif_error);
  void Abandon();

  wire::AtomicOutput& out_;
  int width_px_ = 0;
  int height_px_ = 0;
  GifFileType* gif_ = nullptr;
};

}  // namespace sbtool
