/*
 * Keeps the drawing state and writes colour indexes straight into the page arrays. InitGraph has
 * to succeed first; the other Graphics methods here check that before touching anything and end
 * the program otherwise. Bars and pixels land on the page chosen by DrawToPage, while ShowPage
 * only records a number, so one page can be drawn while the other is shown.
 */
#include "platform/machine/graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/process_exit.h"
#include "platform/machine/line_pixels.h"
#include "platform/machine/video_device.h"

namespace wire {

void GraphicsNotInitialized() {
  WriteAndExit("BGI Error: Graphics not initialized (use InitGraph)\r\n", 1);
}

int Graphics::InitGraph(int driver, int mode, std::string_view /*driver_path*/) {
  if (driver != kVgaDriver) return kGraphNotDetected;
  if (mode != kVgaMedMode) return kGraphInvalidMode;
  for (Page& page : pages_) page.fill(0);
  shown_page_ = 0;
  draw_page_ = 0;
  draw_color_ = 15;
  fill_color_ = 15;
  fill_pattern_ = kSolidFill;
  // Pages and defaults are already reset if the device fails to open; initialized_ then keeps its
  // earlier value.
  if (device_ != nullptr && !device_->Open()) return kGraphNotDetected;
  initialized_ = true;
  return kGraphOk;
}

void Graphics::CloseGraphics() {
  RequireInitialized();
  if (device_ != nullptr) device_->Close();
  initialized_ = false;
}

void Graphics::SetFill(int pattern, std::uint8_t color) {
  RequireInitialized();
  fill_pattern_ = pattern;
  fill_color_ = color & 0x0F;
}

void Graphics::ShowPage(int page) {
  RequireInitialized();
  // The lowest bit keeps the index at 0 or 1: page 2 selects 0, page 3 selects 1.
  shown_page_ = page & 1;
}

void Graphics::DrawToPage(int page) {
  RequireInitialized();
  draw_page_ = page & 1;
}

void Graphics::FillBar(int x1, int y1, int x2, int y2) {
  RequireInitialized();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidthPx - 1);
  y2 = std::min(y2, kScreenHeightPx - 1);
  // A bar wholly off the screen ends up reversed by the clamping: x from 700 to 800 becomes 700 to
  // 639.
  if (x1 > x2 || y1 > y2) return;
  // Only the solid and the empty pattern exist here; the empty one fills with black.
  const std::uint8_t color = fill_pattern_ == kEmptyFill ? 0 : fill_color_;
  std::uint8_t* first = Target().data() + static_cast<std::ptrdiff_t>(y1) * kScreenWidthPx + x1;
  const auto width = static_cast<std::size_t>(x2 - x1 + 1);
  if (width == kScreenWidthPx) {
    // Whole rows are one block: a single fill, as fast as clearing memory gets.
    std::memset(first, color, width * static_cast<std::size_t>(y2 - y1 + 1));
    return;
  }
  for (int row = 0; row <= y2 - y1; ++row) {
    std::memset(first + static_cast<std::ptrdiff_t>(row) * kScreenWidthPx, color, width);
  }
}

void Graphics::PlotPixel(std::int32_t x, std::int32_t y, std::uint8_t color) {
  RequireInitialized();
  if (!OnScreen(x, y)) return;
  SetPhysicalPixel(x, y, color & 0x0F);
}

}  // namespace wire
