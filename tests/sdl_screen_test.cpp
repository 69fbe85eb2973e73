// The window's own pixels, read back from a real X server: updates that send only what changed
// leave the window showing exactly what a whole redraw of the same page shows, frame after
// frame of the scene, on both ways a page reaches the window.
#include "platform/sdl/sdl_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/frame_step.h"
#include "demo/scene.h"
#include "platform/machine/graphics.h"
#include "platform/sdl/scoped_variable.h"
#include "window_pixels.h"
#include "x_server.h"

namespace wire {
namespace {

std::size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

struct DrawingPath {
  const char* name;
  const char* render_driver;  // null: the window surface, scaled by PictureScaler
};

class SdlScreenTest : public testing::TestWithParam<DrawingPath> {};

TEST_P(SdlScreenTest, ShowingOnlyTheChangesShowsWhatAWholeRedrawShows) {
  test::XServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  const ScopedVariable display("DISPLAY", x.display());
  std::optional<ScopedVariable> driver;
  if (GetParam().render_driver != nullptr)
    driver.emplace("SDL_RENDER_DRIVER", GetParam().render_driver);
  std::unique_ptr<SdlScreen> screen = SdlScreen::Open("wiredemo");
  ASSERT_TRUE(screen);
  test::WindowPixels reader(x.display(), "Wireframe Demo");
  ASSERT_TRUE(reader.Found());

  Graphics graphics;
  StartGraphics(graphics);
  Scene scene(MODELS_DIR);
  FrameStep step(graphics, scene.Models());
  screen->Present(graphics.PageAt(0));  // the black page, whole
  std::vector<std::uint32_t> previous = reader.Read();
  int frames_that_moved = 0;
  for (int frame = 1; frame <= 300; ++frame) {
    const Page& page = step.DrawNextFrame();
    screen->Present(page);
    const std::vector<std::uint32_t> changed_only = reader.Read();
    screen->RequestWholeUpdate();
    screen->Present(page);
    const std::vector<std::uint32_t> whole = reader.Read();
    ASSERT_EQ(Differing(changed_only, whole), 0u) << "frame " << frame;
    if (Differing(whole, previous) > 0) ++frames_that_moved;
    previous = whole;
  }
  // The comparison saw the scene move, not a window that shows nothing.
  EXPECT_GT(frames_that_moved, 290);
}

INSTANTIATE_TEST_SUITE_P(Paths, SdlScreenTest,
                         testing::Values(DrawingPath{"WindowSurface", nullptr},
                                         DrawingPath{"Renderer", "software"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wire
