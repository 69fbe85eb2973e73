#pragma once

#include <filesystem>

namespace wire {

class Display;
class Graphics;

// The demo from start to end: starts graphics, loads the scene from `model_dir`, draws one
// frame per retrace on the hidden page until a key is waiting, drains the keyboard and closes
// graphics. Returns the exit code, 0. When graphics did not start, the first graphics call
// after loading ends the program with exit code 1; a break ends it with 255.
int RunDemo(Graphics& graphics, Display& display, const std::filesystem::path& model_dir);

}  // namespace wire
