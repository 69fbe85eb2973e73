#include "demo/frame_loop.h"

#include "demo/frame_step.h"
#include "demo/scene.h"
#include "platform/machine/graphics.h"
#include "platform/present/display.h"

namespace wire {

int RunDemo(Graphics& graphics, Display& display, const std::filesystem::path& model_dir) {
  // Whether graphics started shows only at the first call that needs it, after loading.
  StartGraphics(graphics);
  Scene scene(model_dir);
  FrameStep step(graphics, scene.Models());
  while (step.RunFrame(display)) {
  }
  return EndDemo(graphics, display);
}

int EndDemo(Graphics& graphics, KeySource& keys) {
  while (keys.KeyWaiting()) keys.TakeKey();
  graphics.CloseGraphics();
  return 0;
}

}  // namespace wire
