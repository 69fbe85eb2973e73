#include "demo/frame_loop.h"

#include "demo/scene.h"
#include "platform/display.h"
#include "platform/graphics.h"

namespace wire {

int RunDemo(Graphics& graphics, Display& display, const std::filesystem::path& model_dir) {
  // Whether graphics started shows only at the first call that needs it, after loading.
  graphics.InitGraph(kVgaDriver, kVgaMedMode, "");
  Scene scene(model_dir);
  bool demo_page = false;
  graphics.SetFill(kBackgroundPattern, kBackgroundColor);
  do {
    // The page drawn last frame becomes visible at this retrace; clearing the page that was
    // visible may start only once the retrace has begun.
    graphics.ShowPage(demo_page ? 1 : 0);
    graphics.DrawToPage(demo_page ? 0 : 1);
    display.WaitRetrace();
    scene.DrawNextFrame(graphics);
    demo_page = !demo_page;
  } while (!display.KeyWaiting());
  while (display.KeyWaiting()) display.TakeKey();
  graphics.CloseGraphics();
  return 0;
}

}  // namespace wire
