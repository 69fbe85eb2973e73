// The real wiredemo in a real X server: Xvfb, started per test on a display number it picks
// itself, so tests can run side by side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/palette.h"
#include "platform/present/screen_layout.h"
#include "test_support.h"
#include "test_window.h"
#include "window_capture.h"
#include "x_server.h"

namespace wire {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::Child;
using test::CountNear;
using test::ParsePpm;
using test::Picture;
using test::EnvironmentWith;
using test::kPollInterval;
using test::kStartTimeout;
using test::Near;
using test::XServer;

constexpr auto kExitTimeout = 5s;

constexpr Rgb kBlack = kStandardPalette[0];
constexpr Rgb kCyan = kStandardPalette[3];
constexpr Rgb kLightGrey = kStandardPalette[7];
constexpr Rgb kDarkGrey = kStandardPalette[8];

bool ModelFilesPresent() {
  for (const char* name : {"ThreeD.SB", "Crystal.SB", "AirPlane.SB", "StarWars.SB"}) {
    if (!std::filesystem::exists(std::filesystem::path(MODELS_DIR) / name)) return false;
  }
  return true;
}

// One wiredemo run in a fresh X server.
class DemoE2eTest : public testing::Test {
 protected:
  explicit DemoE2eTest(const std::string& screen = "1024x768x24") : x_(screen) {}

  // Starts wiredemo in `dir` and waits until its window shows frames: the first capture in
  // which most of the window is the dark grey background (the page shown before the first
  // frame is black). The window is looked up again until then, since SDL may replace it while
  // it sets up its renderer. Given a window to draw in, the demo is looked for there.
  void StartDemo(const std::filesystem::path& dir, const std::string& extra_env = "",
                 bool stdout_closed = false, const std::vector<std::string>& args = {},
                 const std::string& given_window = "") {
    ASSERT_FALSE(x_.display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    Child::Options options;
    options.dir = dir;
    options.env = EnvironmentWith(x_.display());
    if (!extra_env.empty()) options.env.push_back(extra_env);
    options.capture_stdout = !stdout_closed;
    options.stdout_closed = stdout_closed;
    std::vector<std::string> argv{WIREDEMO_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    demo_.emplace(argv, options);
    const auto deadline = Clock::now() + kStartTimeout;
    while (!running_scene_ && Clock::now() < deadline) {
      ASSERT_FALSE(demo_->WaitExit(0s)) << "wiredemo ended before its window showed";
      window_ = given_window;
      if (window_.empty()) {
        window_ = X({"xdotool", "search", "--onlyvisible", "--name", "Wireframe Demo"}).out;
      }
      if (const auto end = window_.find('\n'); end != std::string::npos) window_.resize(end);
      if (const std::optional<Picture> picture = Capture();
          picture && CountNear(*picture, kDarkGrey) * 2 > picture->width * picture->height) {
        running_scene_ = picture;
      } else {
        std::this_thread::sleep_for(kPollInterval);
      }
    }
    ASSERT_TRUE(running_scene_) << "no window titled \"Wireframe Demo\" showing the background";
  }

  // Hides the window and waits until the demo has seen it: its sleep then waits on the
  // window's connection (one ppoll) instead of sleeping plainly to the next retrace.
  void HideWindow() {
    ASSERT_EQ(X({"xdotool", "windowunmap", "--sync", window_}).exit_code, 0);
    const std::string syscall_file = "/proc/" + std::to_string(demo_->pid()) + "/syscall";
    const auto deadline = Clock::now() + kStartTimeout;
    for (;;) {
      long number = -1;
      std::string fds;
      unsigned long count = 0;
      std::ifstream syscall(syscall_file);
      if (syscall >> number >> fds >> std::hex >> count && number == SYS_ppoll && count == 1)
        return;
      ASSERT_LT(Clock::now(), deadline) << "the demo never slept as a hidden window";
      ASSERT_FALSE(demo_->WaitExit(0s)) << "the demo ended while its window was hidden";
      std::this_thread::sleep_for(kPollInterval);
    }
  }

  // Runs an X client on the test's server.
  test::ProcessResult X(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"/usr/bin/env", "DISPLAY=" + x_.display()});
    return test::RunProcess(argv);
  }

  std::optional<Picture> Capture() {
    if (window_.empty()) return std::nullopt;  // import would wait for a click
    return ParsePpm(X({"import", "-window", window_, "-depth", "8", "ppm:-"}).out);
  }

  // Sends one key press and release to the window. A key that ends the demo closes the window
  // before the release arrives, and xdotool then fails, so only the demo's reaction counts.
  void PressKey(const std::string& key) { X({"xdotool", "key", "--window", window_, key}); }

  XServer x_;
  std::optional<Child> demo_;
  std::string window_;
  std::optional<Picture> running_scene_;
};

// Both ways a page reaches the window: scaled by PictureScaler into the window surface (what
// a machine without a graphics processor gets), and through an SDL renderer with render
// targets (what a graphics processor gets; SDL's software renderer stands in for one here).
struct DrawingPath {
  const char* name;
  const char* env;
};

class DemoSceneTest : public DemoE2eTest, public testing::WithParamInterface<DrawingPath> {};

TEST_P(DemoSceneTest, ShowsTheFourModelsAndEndsWithCode0OnAKey) {
  ASSERT_NO_FATAL_FAILURE(StartDemo(MODELS_DIR, GetParam().env));
  const std::optional<Picture>& picture = running_scene_;
  EXPECT_EQ(picture->width, 640) << "the window starts at 1x on a 1024 x 768 screen";
  EXPECT_EQ(picture->height, 480);
  PressKey("space");
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0);
  EXPECT_EQ(demo_->Output(), "");
  if (!ModelFilesPresent()) GTEST_SKIP() << "models/ lacks the model files; lines not checked";
  // The big models in light grey and cyan, the small ones as black outlines in the top corners.
  EXPECT_GT(CountNear(*picture, kLightGrey), 50);
  EXPECT_GT(CountNear(*picture, kCyan), 50);
  EXPECT_GT(CountNear(*picture, kBlack, 0, 0, 150, 120), 20);
  EXPECT_GT(CountNear(*picture, kBlack, 520, 0, 640, 120), 20);
}

// While its window is unmapped (as a window manager iconifies it) the demo sends nothing, and
// the server forgets what the window showed; shown again, it must get the whole picture, not
// only the tiles that change from frame to frame, and a key still ends the demo.
TEST_P(DemoSceneTest, HiddenThenShownAgainGetsTheWholePictureAndStillEndsOnAKey) {
  ASSERT_NO_FATAL_FAILURE(StartDemo(MODELS_DIR, GetParam().env));
  ASSERT_NO_FATAL_FAILURE(HideWindow());
  ASSERT_EQ(X({"xdotool", "windowmap", "--sync", window_}).exit_code, 0);
  // The background covers most of the window; tiles that never change show it only when
  // the whole picture is sent again.
  auto mostly_background = [](const std::optional<Picture>& picture) {
    return picture && CountNear(*picture, kDarkGrey) * 10 > picture->width * picture->height * 9;
  };
  constexpr auto kRedrawTimeout = 5s;
  std::optional<Picture> picture;
  const auto deadline = Clock::now() + kRedrawTimeout;
  do {
    std::this_thread::sleep_for(kPollInterval);
    picture = Capture();
  } while (!mostly_background(picture) && Clock::now() < deadline);
  EXPECT_TRUE(mostly_background(picture)) << "the shown window lacks the unchanged parts";
  if (ModelFilesPresent()) {
    // The frames drawn on return are whole frames, not pages left undrawn while hidden.
    EXPECT_GT(CountNear(*picture, kLightGrey), 50);
    EXPECT_GT(CountNear(*picture, kCyan), 50);
  }
  PressKey("space");
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0);
}

// Hidden, the demo sleeps through several retraces at a time; a key that reaches the window
// meanwhile still ends it.
TEST_P(DemoSceneTest, AKeyEndsTheDemoWhileItsWindowIsHidden) {
  ASSERT_NO_FATAL_FAILURE(StartDemo(MODELS_DIR, GetParam().env));
  ASSERT_NO_FATAL_FAILURE(HideWindow());
  PressKey("space");
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0);
  EXPECT_EQ(demo_->Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, DemoSceneTest,
                         testing::Values(DrawingPath{"WindowSurface", ""},
                                         DrawingPath{"Renderer", "SDL_RENDER_DRIVER=software"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoE2eTest, WithoutModelFilesShowsOnlyTheBackgroundAndEndsOnAKey) {
  test::TempDir empty;
  ASSERT_NO_FATAL_FAILURE(StartDemo(empty.path()));
  const std::optional<Picture>& picture = running_scene_;
  EXPECT_EQ(CountNear(*picture, kDarkGrey), picture->width * picture->height);
  PressKey("Left");  // an extended key: both of its characters are drained
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0);
  EXPECT_EQ(demo_->Output(), "");
}

class SmallScreenTest : public DemoE2eTest {
 protected:
  SmallScreenTest() : DemoE2eTest("320x200x24") {}
};

TEST_F(SmallScreenTest, WindowOpensAtTheLargestFourByThreeSizeThatFits) {
  test::TempDir empty;
  ASSERT_NO_FATAL_FAILURE(StartDemo(empty.path()));
  // 200 lines high, and 200 * 4 / 3 = 266.67 columns rounded down.
  EXPECT_EQ(running_scene_->width, 266);
  EXPECT_EQ(running_scene_->height, 200);
  const std::string geometry = X({"xdotool", "getwindowgeometry", window_}).out;
  EXPECT_NE(geometry.find("Position: 27,0"), std::string::npos) << geometry;
  PressKey("space");
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0);
}

// A letter of a national layout is a keystroke too, whether the code page has it (a-umlaut,
// u-grave) or not (o-slash). Letters on the digit row are no test: SDL reports their digits.
struct NationalKey {
  const char* layout;
  const char* key;
};

class NationalKeyTest : public DemoE2eTest, public testing::WithParamInterface<NationalKey> {};

TEST_P(NationalKeyTest, EndsTheDemoWithCode0) {
  ASSERT_EQ(X({"setxkbmap", GetParam().layout}).exit_code, 0) << GetParam().layout;
  test::TempDir empty;
  ASSERT_NO_FATAL_FAILURE(StartDemo(empty.path()));
  PressKey(GetParam().key);
  ASSERT_EQ(demo_->WaitExit(kExitTimeout), 0) << "no keystroke for " << GetParam().key;
  EXPECT_EQ(demo_->Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, NationalKeyTest,
                         testing::Values(NationalKey{"de", "adiaeresis"},
                                         NationalKey{"fr", "ugrave"}, NationalKey{"no", "oslash"}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(DemoE2eTest, AModifierAloneIsNoKeystroke) {
  test::TempDir empty;
  ASSERT_NO_FATAL_FAILURE(StartDemo(empty.path()));
  PressKey("shift");
  PressKey("ctrl");
  EXPECT_FALSE(demo_->WaitExit(500ms)) << "a modifier alone ended the demo";
  PressKey("Return");
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0);
}

TEST_F(DemoE2eTest, SigintBreaksWithCaretCAndCode255) {
  test::TempDir empty;
  ASSERT_NO_FATAL_FAILURE(StartDemo(empty.path()));
  ASSERT_EQ(::kill(demo_->pid(), SIGINT), 0);
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 255);
  EXPECT_EQ(demo_->Output(), "^C\r\n");
}

TEST_F(DemoE2eTest, SigintWithStandardOutputClosedStillEndsWithCode255) {
  test::TempDir empty;
  ASSERT_NO_FATAL_FAILURE(StartDemo(empty.path(), "", /*stdout_closed=*/true));
  ASSERT_EQ(::kill(demo_->pid(), SIGINT), 0);
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 255) << "-1: ended by a signal (SIGPIPE)";
}

TEST_F(DemoE2eTest, CtrlCInTheWindowBreaksWithCaretCAndCode255) {
  test::TempDir empty;
  ASSERT_NO_FATAL_FAILURE(StartDemo(empty.path()));
  PressKey("ctrl+c");
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 255);
  EXPECT_EQ(demo_->Output(), "^C\r\n");
}

// As a screensaver the demo draws in a window someone else made, handed to it by its id or
// through XSCREENSAVER_WINDOW with --root. Keys go to the screensaver; SIGTERM ends the demo.
struct GivenWindowCase {
  const char* name;
  bool by_id;  // --window-id ID, or --root with XSCREENSAVER_WINDOW=ID
  const char* env;
};

class GivenWindowTest : public DemoE2eTest, public testing::WithParamInterface<GivenWindowCase> {};

TEST_P(GivenWindowTest, DrawsTheSceneThereAndEndsWithCode0OnSigterm) {
  // Not the demo's own start size: the picture is letterboxed in whatever it is given.
  test::TestWindow given(x_.display(), 800, 500);
  ASSERT_NE(given.id(), 0u);
  const std::vector<std::string> args = GetParam().by_id
                                            ? std::vector<std::string>{"--window-id", given.HexId()}
                                            : std::vector<std::string>{"--root"};
  const std::string env =
      GetParam().by_id ? GetParam().env : "XSCREENSAVER_WINDOW=" + given.HexId();
  ASSERT_NO_FATAL_FAILURE(StartDemo(MODELS_DIR, env, false, args, std::to_string(given.id())));
  const std::optional<Picture>& picture = running_scene_;
  EXPECT_EQ(picture->width, 800);
  EXPECT_EQ(picture->height, 500);
  if (ModelFilesPresent()) {
    EXPECT_GT(CountNear(*picture, kLightGrey), 50);
    EXPECT_GT(CountNear(*picture, kCyan), 50);
    EXPECT_GT(CountNear(*picture, kBlack, 0, 0, 150, 120), 20);
    EXPECT_GT(CountNear(*picture, kBlack, 520, 0, 640, 120), 20);
  }
  // The 4:3 picture, 666 or 667 x 500, stands in the middle between black bars about 67
  // columns wide.
  int bar_px = 0;
  for (int y = 0; y < 500; ++y) {
    for (int x : {0, 60, 740, 799}) bar_px += Near(picture->At(x, y), kBlack) ? 1 : 0;
  }
  EXPECT_EQ(bar_px, 4 * 500);
  EXPECT_TRUE(Near(picture->At(75, 490), kDarkGrey) && Near(picture->At(725, 490), kDarkGrey));
  PressKey("space");
  EXPECT_FALSE(demo_->WaitExit(500ms)) << "a key sent to the screensaver's window ended the demo";
  ASSERT_EQ(::kill(demo_->pid(), SIGTERM), 0);
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0) << "-1: ended by the signal itself";
  EXPECT_EQ(demo_->Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, GivenWindowTest,
                         testing::Values(GivenWindowCase{"WindowId", true, ""},
                                         GivenWindowCase{"ScreensaverWindow", false, ""},
                                         GivenWindowCase{"WindowIdWithRenderer", true,
                                                         "SDL_RENDER_DRIVER=software"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window that is not there is no place to draw: as without a display. What is no window id
// at all is refused before anything starts.
TEST_F(DemoE2eTest, AGivenWindowThatIsNotThereEndsAsWithoutADisplay) {
  ASSERT_FALSE(x_.display().empty()) << "Xvfb did not start";
  test::TempDir empty;
  Child::Options options;
  options.dir = empty.path();
  options.env = EnvironmentWith(x_.display());
  options.capture_stdout = true;
  options.quiet_stderr = true;
  Child missing({WIREDEMO_EXE, "--window-id", "0x7ffffff0"}, options);
  EXPECT_EQ(missing.WaitExit(kStartTimeout), 1);
  EXPECT_EQ(missing.Output(), "BGI Error: Graphics not initialized (use InitGraph)\r\n");
  Child invalid({WIREDEMO_EXE, "--window-id", "window"}, options);
  EXPECT_EQ(invalid.WaitExit(kStartTimeout), 1);
  EXPECT_EQ(invalid.Output(), "");
}

TEST(DemoWithoutDisplayTest, ReportsGraphicsNotInitializedWithCode1) {
  test::TempDir empty;
  Child::Options options;
  options.dir = empty.path();
  options.capture_stdout = true;
  options.quiet_stderr = true;  // SDL's reason, for people; not part of the contract
  Child demo({WIREDEMO_EXE}, options);
  EXPECT_EQ(demo.WaitExit(kStartTimeout), 1);
  EXPECT_EQ(demo.Output(), "BGI Error: Graphics not initialized (use InitGraph)\r\n");
}

// Whether the report reaches anyone or not, the exit code is the one it names.
TEST(DemoWithoutDisplayTest, WithStandardOutputClosedTheExitCodeIsTheReportsOwn) {
  struct Case {
    const char* what;
    std::string three_d;  // ThreeD.SB, or nothing
    int exit_code;
    bool stderr_closed = false;  // the note on missing models meets no reader either
  };
  std::string full_list;
  for (int i = 0; i <= 16380; ++i) full_list += "Point       1\r\n";
  for (const Case& c :
       {Case{"the graphics error", "", 1}, Case{"run-time error 214 while loading", full_list, 214},
        Case{"the graphics error after the note", "", 1, true}}) {
    test::TempDir dir;
    if (!c.three_d.empty()) dir.Write("ThreeD.SB", c.three_d);
    Child::Options options;
    options.dir = dir.path();
    options.stdout_closed = true;
    options.stderr_closed = c.stderr_closed;
    options.quiet_stderr = true;
    Child demo({WIREDEMO_EXE}, options);
    EXPECT_EQ(demo.WaitExit(kStartTimeout), c.exit_code) << c.what << " (-1: ended by a signal)";
  }
}

}  // namespace
}  // namespace wire
