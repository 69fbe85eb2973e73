#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine/line_pen.h"
#include "platform/machine/line_pixels.h"
#include "platform/machine/page.h"

namespace wire {

class VideoDevice;

// The only driver and mode there are: VGA, 640 x 350 with 16 colours and two pages.
inline constexpr int kVgaDriver = 9;
inline constexpr int kVgaMedMode = 1;

inline constexpr int kEmptyFill = 0;
inline constexpr int kSolidFill = 1;

// Results of InitGraph, as the graphics system numbers them.
inline constexpr int kGraphOk = 0;
inline constexpr int kGraphNotDetected = -2;
inline constexpr int kGraphInvalidMode = -10;

// Writes "BGI Error: Graphics not initialized (use InitGraph)" and a line end to standard
// output and ends the program with exit code 1.
[[noreturn]] void GraphicsNotInitialized();

// The off-screen graphics system: two pages, the page drawn on and the page shown, the
// drawing colour and the fill. Every operation but InitGraph needs a successful InitGraph
// first; otherwise it reports "Graphics not initialized" and ends the program with exit code 1.
class Graphics {
 public:
  // `device`, when given, is opened by InitGraph and closed by CloseGraphics.
  explicit Graphics(VideoDevice* device = nullptr) : device_(device) {}

  // Starts graphics in `driver` and `mode` and sets the defaults: both pages black, page 0
  // shown and drawn on, drawing colour 15, solid fill in colour 15. The driver path is
  // accepted and ignored, since the driver is built in.
  int InitGraph(int driver, int mode, std::string_view driver_path);
  void CloseGraphics();
  bool Initialized() const { return initialized_; }

  // Sets the pattern and colour of FillBar; the drawing colour is not touched.
  void SetFill(int pattern, std::uint8_t color);
  void ShowPage(int page);
  void DrawToPage(int page);
  // Fills the rectangle, both corners included, clipped to the screen.
  void FillBar(int x1, int y1, int x2, int y2);
  // Sets one pixel in its own colour; positions off the screen are ignored.
  void PlotPixel(std::int32_t x, std::int32_t y, std::uint8_t color);
  // Sets the colour of the lines drawn next; the fill is not touched.
  void SetDrawColor(std::uint8_t color) {
    RequireInitialized();
    draw_color_ = color & 0x0F;
  }
  // A one-pixel line in the drawing colour, clipped to the screen.
  void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    RequireInitialized();
    DrawLinePixels(Target(), x1, y1, x2, y2, draw_color_);
  }
  // Draws lines as DrawLine does, in the drawing colour of now, on the page drawn on now.
  LinePen Pen() {
    RequireInitialized();
    return LinePen(Target(), draw_color_);
  }

  // Read-back for the display, images and tests.
  const Page& PageAt(int page) const { return pages_[page & 1]; }
  int ShownPage() const { return shown_page_; }
  int DrawPage() const { return draw_page_; }
  std::uint8_t DrawColor() const { return draw_color_; }
  std::uint8_t FillColor() const { return fill_color_; }
  int FillPattern() const { return fill_pattern_; }

 private:
  // Inline: a model's every line passes here twice.
  void RequireInitialized() const {
    if (!initialized_) GraphicsNotInitialized();
  }
  Page& Target() { return pages_[draw_page_]; }
  // Unchecked: the caller has clipped the position to the screen.
  void SetPhysicalPixel(int x, int y, std::uint8_t color) {
    Target()[static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(x)] = color;
  }

  VideoDevice* device_ = nullptr;
  bool initialized_ = false;
  Page pages_[kPageCount] = {};
  int shown_page_ = 0;
  int draw_page_ = 0;
  std::uint8_t draw_color_ = 15;
  std::uint8_t fill_color_ = 15;
  int fill_pattern_ = kSolidFill;
};

}  // namespace wire
