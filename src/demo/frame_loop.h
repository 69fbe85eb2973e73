#pragma once

#include <filesystem>

namespace wire {

class Display;
class Graphics;
class KeySource;

// The demo from start to end: starts graphics, loads the scene from `model_dir`, draws one
// frame per retrace on the hidden page until a key is waiting, drains the keyboard and closes
// graphics. Returns the exit code, 0. When graphics did not start, the first graphics call
// after loading ends the program with exit code 1; a break ends it with 255. A run-time error
// is thrown to the caller, the program's edge, with nothing closed: graphics stay as they were.
int RunDemo(Graphics& graphics, Display& display, const std::filesystem::path& model_dir);

// The shut-down after the frame loop, for every host: takes and discards every waiting key
// (a break ends the program here with 255), then closes graphics. Returns the exit code, 0.
int EndDemo(Graphics& graphics, KeySource& keys);

}  // namespace wire
