// wiredemo: the four tumbling models in a window until a key is pressed. No command line; the
// model files are read from the current directory.
#include "demo/frame_loop.h"
#include "platform/graphics.h"
#include "platform/sdl_display.h"

int main() {
  wire::SdlDisplay display;
  wire::Graphics graphics(&display);
  return wire::RunDemo(graphics, display, ".");
}
