#include "sbtool/render/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <vector>

#include "platform/machine/palette.h"

namespace sbtool {

namespace {

constexpr int kPaletteBits = 4;  // 16 colours

ColorMapObject* StandardColorMap() {
  GifColorType colors[wire::kStandardPalette.size()];
  for (std::size_t i = 0; i < wire::kStandardPalette.size(); ++i) {
    colors[i] = {wire::kStandardPalette[i].r, wire::kStandardPalette[i].g,
                 wire::kStandardPalette[i].b};
  }
  return GifMakeMapObject(static_cast<int>(wire::kStandardPalette.size()), colors);
}

int WriteBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<wire::AtomicOutput*>(gif->UserData);
  return out->Write({reinterpret_cast<const char*>(data), static_cast<std::size_t>(length)})
             ? length
             : 0;
}

}  // namespace

GifAnimation::GifAnimation(wire::AtomicOutput& out, int width_px, int height_px)
    : out_(out), width_px_(width_px), height_px_(height_px) {
  if (!out_.ok()) return;
  int gif_error = 0;
  gif_ = EGifOpen(&out_, WriteBytes, &gif_error);
  if (gif_ == nullptr) {
    Fail(gif_error);
    return;
  }
  WriteHeader();
  WriteLoopBlock();
}

GifAnimation::~GifAnimation() {
  if (gif_ != nullptr) Abandon();
}

// A failed write has already been recorded by the output, in better words than giflib's.
void GifAnimation::Fail(int gif_error) {
  if (!out_.ok()) return;
  const char* reason = GifErrorString(gif_error);
  out_.Fail(reason != nullptr ? reason : "cannot encode a GIF");
}

bool GifAnimation::Succeeded(int result) {
  if (result != GIF_ERROR) return true;
  Fail(gif_->Error);
  return false;
}

void GifAnimation::WriteHeader() {
  EGifSetGifVersion(gif_, true);  // the delays and the loop block need the 1989 version
  ColorMapObject* colors = StandardColorMap();
  Succeeded(EGifPutScreenDesc(gif_, width_px_, height_px_, kPaletteBits, 0, colors));
  GifFreeMapObject(colors);  // the file keeps its own copy
}

// The application block that makes viewers repeat the animation forever (count 0).
void GifAnimation::WriteLoopBlock() {
  if (!ok()) return;
  static constexpr GifByteType kLoopApplication[] = "NETSCAPE2.0";
  static constexpr GifByteType kLoopForever[] = {1, 0, 0};
  Succeeded(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE)) &&
      Succeeded(EGifPutExtensionBlock(gif_, 11, kLoopApplication)) &&
      Succeeded(EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever)) &&
      Succeeded(EGifPutExtensionTrailer(gif_));
}

void GifAnimation::AddFrame(const wire::IndexedImage& frame, int delay_cs) {
  if (!ok()) return;
  WriteDelay(delay_cs);
  WritePixels(frame);
}

void GifAnimation::WriteDelay(int delay_cs) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_cs;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType block[4];
  const std::size_t length = EGifGCBToExtension(&control, block);
  Succeeded(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block));
}

void GifAnimation::WritePixels(const wire::IndexedImage& frame) {
  if (!Succeeded(EGifPutImageDesc(gif_, 0, 0, width_px_, height_px_, false, nullptr))) return;
  // giflib masks the pixels it is given in place, so each row goes through a copy.
  std::vector<GifPixelType> row(static_cast<std::size_t>(width_px_));
  for (int y = 0; y < height_px_; ++y) {
    std::copy_n(frame.Row(y), width_px_, row.begin());
    if (!Succeeded(EGifPutLine(gif_, row.data(), width_px_))) return;
  }
}

wire::WriteStatus GifAnimation::Finish() {
  if (gif_ != nullptr) {
    int gif_error = 0;
    const int result = EGifCloseFile(gif_, &gif_error);  // frees gif_ whatever the result
    gif_ = nullptr;
    if (result == GIF_ERROR) Fail(gif_error);
  }
  return out_.Commit();
}

// The output fails first, so that closing writes nothing more (not even the trailer) after
// whatever ended the animation early.
void GifAnimation::Abandon() {
  out_.Fail("the animation was not finished");
  EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
}

}  // namespace sbtool
