/*
 * Streams an animated GIF to disk through giflib. The constructor opens the file and writes the
 * screen header and loop block, AddFrame then appends a delay and an image for each frame, and
 * Finish closes the file. Results of the giflib Put calls pass through Succeeded, which records
 * the first failure in error_; a non-null gif_ means the file is still open and has to be closed
 * by Finish or the destructor.
 */
#include "sbtool/gif_animation.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/palette.h"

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

// Failures of the file itself, which errno explains better than giflib's words do.
bool IsFileFailure(int gif_error) {
  return gif_error == E_GIF_ERR_OPEN_FAILED || gif_error == E_GIF_ERR_WRITE_FAILED ||
         gif_error == E_GIF_ERR_CLOSE_FAILED || gif_error == E_GIF_ERR_DISK_IS_FULL;
}

}  // namespace

GifAnimation::GifAnimation(const std::filesystem::path& path, int width_px, int height_px)
    : path_(path), width_px_(width_px), height_px_(height_px) {
  // Opened here rather than by giflib, which would make the file readable by its owner only.
  errno = 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    Fail(E_GIF_ERR_OPEN_FAILED);
    return;
  }
  int gif_error = 0;
  gif_ = EGifOpenFileHandle(fd, &gif_error);
  if (gif_ == nullptr) {
    // Fail comes before close, which could change the errno it reads.
    Fail(gif_error);
    ::close(fd);
    return;
  }
  WriteHeader();
  WriteLoopBlock();
}

GifAnimation::~GifAnimation() {
  if (gif_ != nullptr) Abandon();
}

void GifAnimation::Fail(int gif_error) {
  // Keeping the first message matters because a later failure may be just a result of it.
  if (!error_.empty()) return;
  // errno counts only for file failures and only when set; otherwise giflib's text is used, and
  // "write error" stands in when it has none.
  const char* reason =
      IsFileFailure(gif_error) && errno != 0 ? std::strerror(errno) : GifErrorString(gif_error);
  error_ = "cannot write " + path_.string() + ": " + (reason != nullptr ? reason : "write error");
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
  if (!error_.empty()) return;
  static constexpr GifByteType kLoopApplication[] = "NETSCAPE2.0";
  static constexpr GifByteType kLoopForever[] = {1, 0, 0};
  // The length is given as 11 because the array's sizeof is 12 with its terminating null. The &&
  // chain stops at the first block that fails.
  Succeeded(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE)) &&
      Succeeded(EGifPutExtensionBlock(gif_, 11, kLoopApplication)) &&
      Succeeded(EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever)) &&
      Succeeded(EGifPutExtensionTrailer(gif_));
}

void GifAnimation::AddFrame(const IndexedImage& frame, int delay_cs) {
  if (!error_.empty()) return;
  // A graphics control block applies to the image after it, so the delay has to be written before
  // the pixels.
  WriteDelay(delay_cs);
  WritePixels(frame);
}

void GifAnimation::WriteDelay(int delay_cs) {
  GraphicsControlBlock control{};
  // Leaving the old frame in place is enough, as each new one covers the whole area.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_cs;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType block[4];
  const std::size_t length = EGifGCBToExtension(&control, block);
  Succeeded(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block));
}

void GifAnimation::WritePixels(const IndexedImage& frame) {
  if (!Succeeded(EGifPutImageDesc(gif_, 0, 0, width_px_, height_px_, false, nullptr))) return;
  // giflib masks the pixels it is given in place, so each row goes through a copy.
  std::vector<GifPixelType> row(static_cast<std::size_t>(width_px_));
  for (int y = 0; y < height_px_; ++y) {
    std::copy_n(frame.Row(y), width_px_, row.begin());
    if (!Succeeded(EGifPutLine(gif_, row.data(), width_px_))) return;
  }
}

WriteStatus GifAnimation::Finish() {
  if (gif_ == nullptr || !error_.empty()) {
    if (gif_ != nullptr) Abandon();
    return {error_};
  }
  int gif_error = 0;
  // Cleared so that a stale value cannot be taken for the reason the close failed.
  errno = 0;
  const int result = EGifCloseFile(gif_, &gif_error);  // frees gif_ whatever the result
  // Null keeps the destructor from closing the freed handle again.
  gif_ = nullptr;
  if (result == GIF_ERROR) {
    Fail(gif_error);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  return {error_};
}

void GifAnimation::Abandon() {
  EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace sbtool
