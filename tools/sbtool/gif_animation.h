#pragma once

#include <filesystem>
#include <string>

#include "sbtool/indexed_image.h"
#include "sbtool/write_status.h"

struct GifFileType;

namespace sbtool {

// An animated GIF written frame by frame: whole frames of one size in the 16 colours of the
// standard palette (the global colour table), looping forever. The first failure is kept and
// every later call does nothing; Finish reports it. A file not finished is removed.
class GifAnimation {
 public:
  GifAnimation(const std::filesystem::path& path, int width_px, int height_px);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Appends `frame`, shown for `delay_cs` hundredths of a second. It must have the
  // animation's size.
  void AddFrame(const IndexedImage& frame, int delay_cs);

  // False once something has failed.
  bool ok() const { return error_.empty(); }

  // Completes the file.
  WriteStatus Finish();

 private:
  void WriteHeader();
  void WriteLoopBlock();
  void WriteDelay(int delay_cs);
  void WritePixels(const IndexedImage& frame);
  // True when the giflib call that returned `result` succeeded; else keeps why it failed.
  bool Succeeded(int result);
  void Fail(int gif_error);
  void Abandon();

  std::filesystem::path path_;
  int width_px_ = 0;
  int height_px_ = 0;
  GifFileType* gif_ = nullptr;
  std::string error_;
};

}  // namespace sbtool
