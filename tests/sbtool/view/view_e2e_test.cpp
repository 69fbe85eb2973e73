// The real `sbtool view` in a real X server (Xvfb), with the model file saved under it as
// editors save: written in place, or a new file renamed over it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/palette.h"
#include "test_support.h"
#include "window_capture.h"
#include "x_server.h"

namespace wire {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::WaitFor;

constexpr Rgb kWhite = kStandardPalette[15];

// A square of side 2 * `half` (a diamond once turned), drawn in white.
std::string Square(int half) {
  const std::string h = std::to_string(half);
  const std::string m = std::to_string(-half);
  // Right-aligns a value in ten columns: "20" gets eight spaces, "-120" six. A value longer than
  // ten characters would wrap the unsigned subtraction and make the string constructor throw, so
  // `half` must stay short.
  auto field = [](const std::string& value) { return std::string(10 - value.size(), ' ') + value; };
  std::string text;
  // The corners go round the square, so joining each to the next draws its sides and not its
  // diagonals.
  const std::string corners[4][2] = {{h, h}, {m, h}, {m, m}, {h, m}};
  for (int i = 0; i < 4; ++i) {
    // The number lands in column 13 and the coordinates start in column 14, which holds only while
    // the number has one digit.
    text += "Point       " + std::to_string(i + 1) + field(corners[i][0]) + field(corners[i][1]) +
            field("0") + "\r\n";
  }
  // The second end, i % 4 + 1, runs 2, 3, 4, 1, so the last line closes the square.
  for (int i = 1; i <= 4; ++i) {
    text += "Line         " + std::to_string(i) + "        " + std::to_string(i % 4 + 1) + "\r\n";
  }
  return text;
}

// Gives each test its own X server, folder and running viewer, which the tests drive by saving the
// model file and sending keys, and observe through window captures, the title and the exit code.
// Members are destroyed in reverse order, so view_ goes before the folder and the X server it
// uses.
class ViewE2eTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(x_.display().empty()) << "Xvfb did not start";
    file_ = dir_.Write("Square.SB", Square(20));
    test::Child::Options options;
    options.dir = dir_.path();
    options.env = test::EnvironmentWith(x_.display());
    options.quiet_stderr = true;
    view_.emplace(std::vector<std::string>{SBTOOL_EXE, "view", file_.string()}, options);
    // A window can be visible before anything is drawn in it, so this waits for white pixels too.
    // The search may print several ids, one to a line; the first is kept, and it must be in
    // window_ before White() captures that window.
    ASSERT_TRUE(WaitFor([&] {
      window_ = X({"xdotool", "search", "--onlyvisible", "--name", "sbtool view"}).out;
      if (const auto end = window_.find('\n'); end != std::string::npos) window_.resize(end);
      return !window_.empty() && White() > 0;
    })) << "no window titled \"sbtool view\" showing the model";
  }

  test::ProcessResult X(std::vector<std::string> argv) {
    // env sets DISPLAY for the one command, which leaves the test's own environment as it was.
    argv.insert(argv.begin(), {"/usr/bin/env", "DISPLAY=" + x_.display()});
    return test::RunProcess(argv);
  }

  std::optional<test::Picture> Capture() {
    if (window_.empty()) return std::nullopt;
    return test::ParsePpm(X({"import", "-window", window_, "-depth", "8", "ppm:-"}).out);
  }

  // White pixels in the window: the model's lines.
  int White() {
    const std::optional<test::Picture> picture = Capture();
    // -1 keeps a failed capture apart from a picture without white, which counts 0.
    return picture ? test::CountNear(*picture, kWhite) : -1;
  }

  std::string Title() {
    std::string title = X({"xdotool", "getwindowname", window_}).out;
    if (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
  }

  // Truncates and rewrites the same file; the stream's destructor flushes and closes it before the
  // method returns.
  void SaveInPlace(const std::string& text) {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << text;
  }

  // The text is complete under another name in the same folder before the rename puts it in place,
  // so a reader of file_ finds the old model or the new one, never half of one.
  void SaveByRename(const std::string& text) {
    std::filesystem::rename(dir_.Write(".Square.SB.new", text), file_);
  }

  // The key goes to the window by its id, so it does not depend on which window has the focus.
  void PressKey(const std::string& key) { X({"xdotool", "key", "--window", window_, key}); }

  test::XServer x_;
  test::TempDir dir_;
  std::filesystem::path file_;
  std::optional<test::Child> view_;
  std::string window_;
};

TEST_F(ViewE2eTest, ShowsEachSaveInPlaceOrByRename) {
  // The side grows from 40 to 240, six times as long. Asking for only three times the white, and
  // for less than twice on the way back, leaves room for the tumble, which changes the count from
  // frame to frame.
  const int small = White();
  SaveInPlace(Square(120));
  EXPECT_TRUE(WaitFor([&] { return White() > small * 3; })) << "the in-place save was not shown";
  SaveByRename(Square(20));
  EXPECT_TRUE(WaitFor([&] { return White() < small * 2; })) << "the renamed save was not shown";
  // With no time to wait, an empty result means that the viewer is still running.
  EXPECT_FALSE(view_->WaitExit(0s));
}

TEST_F(ViewE2eTest, ABadSaveKeepsThePictureAndTheViewerGoesOn) {
  SaveInPlace(Square(120));
  ASSERT_TRUE(WaitFor([&] { return Title().find("no warnings") != std::string::npos; }));
  // Beyond the screen positions in its first frame: run-time error 207 in the demo.
  SaveByRename("Point       1       3E9         0         0\r\n");
  EXPECT_TRUE(WaitFor([&] { return Title().find("run-time error 207") != std::string::npos; }))
      << Title();
  // The bad save has no Line records, so the white still seen comes from the square loaded before
  // it.
  EXPECT_GT(White(), 0);
  EXPECT_FALSE(view_->WaitExit(0s));
  SaveInPlace(Square(20));
  // The title named the error before this, so finding the text again shows that the good save took
  // its place.
  EXPECT_TRUE(WaitFor([&] { return Title().find("no warnings") != std::string::npos; }));
  PressKey("Escape");
  EXPECT_EQ(view_->WaitExit(test::kStartTimeout), 0);
}

TEST_F(ViewE2eTest, SpacePausesSSavesRendersFrameAndQEnds) {
  PressKey("space");
  ASSERT_TRUE(WaitFor([&] { return Title().find("paused") != std::string::npos; }));
  // Captured only after the title says paused, so this is a still frame; the step with Right is
  // later measured against it too.
  const std::optional<test::Picture> first = Capture();
  // Gives a tumble that had not stopped time to move on, so that the second capture would differ.
  std::this_thread::sleep_for(200ms);
  const std::optional<test::Picture> second = Capture();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->rgb, second->rgb) << "the picture moved while paused";

  PressKey("s");
  std::filesystem::path saved;
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      if (entry.path().extension() == ".png") saved = entry.path();
    }
    return !saved.empty();
  }));
  // Square-N.png holds frame N, as sbtool render draws it.
  const std::string stem = saved.stem().string();
  // The frame on which the pause lands varies from run to run, so its number is read from the file
  // name: "Square-17" gives "17".
  const std::string frame = stem.substr(stem.rfind('-') + 1);
  test::Command render;
  // Output to "-" puts the PNG on standard output, where its bytes can be compared with the saved
  // file's.
  render.argv = {SBTOOL_EXE, "render", file_.string(), "--frame", frame,
                 "--format", "png",    "-o",           "-"};
  const test::CommandResult rendered = test::Run(render);
  ASSERT_EQ(rendered.exit_code, 0) << rendered.err;
  std::ifstream in(saved, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), rendered.out) << saved;

  // Still paused here, so the picture can change only by the step.
  PressKey("Right");
  EXPECT_TRUE(WaitFor([&] {
    const std::optional<test::Picture> now = Capture();
    return now && now->rgb != first->rgb;
  })) << "Right did not step a frame";

  PressKey("q");
  EXPECT_EQ(view_->WaitExit(test::kStartTimeout), 0);
}

// Another X client may destroy the window (xdotool windowclose does): that ends the viewer as
// closing the window does, instead of leaving it running with nothing to show.
TEST_F(ViewE2eTest, AWindowDestroyedByAnotherClientEndsTheViewerWithCode0) {
  ASSERT_EQ(X({"xdotool", "windowclose", window_}).exit_code, 0);
  EXPECT_EQ(view_->WaitExit(test::kStartTimeout), 0);
}

// Without a display the viewer says so once, in its own name.
TEST(ViewWithoutDisplayTest, SaysSoInItsOwnName) {
  test::TempDir dir;
  test::Command command;
  command.argv = {SBTOOL_EXE, "view", dir.Write("Square.SB", Square(20)).string()};
  command.dir = dir.path();
  // DISPLAY alone is not enough: a Wayland client can find a default socket in XDG_RUNTIME_DIR
  // even without WAYLAND_DISPLAY, and SDL_VIDEODRIVER could pick a driver that needs no display.
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"})
    command.env.emplace_back(variable, std::nullopt);
  const test::CommandResult result = test::Run(command);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.err, "sbtool view: no display to open a window on\n");
}

}  // namespace
}  // namespace wire
