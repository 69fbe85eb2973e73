// The real wiredemo in a real X server: Xvfb, started per test on a display number it picks
// itself, so tests can run side by side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/palette.h"
#include "platform/present/screen_layout.h"
#include "test_support.h"
#include "test_window.h"
#include "window_capture.h"
#include "window_pixels.h"
#include "x_server.h"

namespace wire {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::Child;
using test::CountNear;
using test::EnvironmentWith;
using test::kPollInterval;
using test::kStartTimeout;
using test::Near;
using test::ParsePpm;
using test::Picture;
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
    options.env.insert(options.env.end(), more_env_.begin(), more_env_.end());
    options.stderr_path = stderr_path_;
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

  // Waits until the window's capture satisfies `good`, and returns the last capture.
  template <typename Predicate>
  std::optional<Picture> CaptureWhen(Predicate good) {
    constexpr auto kChangeTimeout = 5s;
    const auto deadline = Clock::now() + kChangeTimeout;
    std::optional<Picture> picture = Capture();
    while (!(picture && good(*picture)) && Clock::now() < deadline) {
      std::this_thread::sleep_for(kPollInterval);
      picture = Capture();
    }
    return picture;
  }

  // Set before StartDemo: more of the demo's environment, and where its standard error goes.
  std::vector<std::string> more_env_;
  std::filesystem::path stderr_path_;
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

class FullHdScreenTest : public DemoE2eTest {
 protected:
  FullHdScreenTest() : DemoE2eTest("1920x1080x24") {}
};

// With no window manager (a kiosk, a bare X session) nothing can make the window fullscreen:
// a double click leaves it as it is, and the picture still fills it, not a screen-sized
// layout of which the window shows only the top left.
TEST_F(FullHdScreenTest, ADoubleClickWithoutAWindowManagerLeavesWindowAndPictureAsTheyAre) {
  test::TempDir empty;
  ASSERT_NO_FATAL_FAILURE(StartDemo(empty.path()));
  ASSERT_EQ(running_scene_->width, 1280);
  ASSERT_EQ(running_scene_->height, 960);
  ASSERT_EQ(X({"xdotool", "mousemove", "--window", window_, "300", "300", "click", "--repeat", "2",
               "--delay", "50", "1"})
                .exit_code,
            0);
  // The picture laid out for the screen would leave a black bar 240 columns wide on the left.
  constexpr auto kSettle = 700ms;
  const auto deadline = Clock::now() + kSettle;
  while (Clock::now() < deadline) {
    const std::optional<Picture> picture = Capture();
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 1280);
    ASSERT_EQ(picture->height, 960);
    ASSERT_EQ(CountNear(*picture, kDarkGrey), 1280 * 960) << "the picture left its window";
  }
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

namespace wire {
namespace {

using test::Child;
using test::XServer;

std::set<std::uint32_t> DistinctColours(const Picture& picture) {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb c = picture.At(x, y);
      colours.insert(std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
    }
  }
  return colours;
}

bool OnlyPaletteColours(const Picture& picture) {
  for (const std::uint32_t colour : DistinctColours(picture)) {
    const Rgb c{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                static_cast<std::uint8_t>(colour)};
    if (std::none_of(kStandardPalette.begin(), kStandardPalette.end(),
                     [c](Rgb p) { return p == c; })) {
      return false;
    }
  }
  return true;
}

// Processor time the process has used, in clock ticks (user and system, from /proc).
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command name, which is in parentheses and may hold blanks.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long user = 0;
  long system = 0;
  for (int number = 3; fields >> field && number <= 15; ++number) {
    if (number == 14) user = std::stol(field);
    if (number == 15) system = std::stol(field);
  }
  return user + system;
}

std::vector<std::string> PicturesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The keys that never reached a DOS program: Pause, Print Screen, Scroll Lock.
class MachineKeysTest : public DemoE2eTest {
 protected:
  MachineKeysTest() {
    more_env_ = {"XDG_PICTURES_DIR=" + pictures_.path().string()};
    stderr_path_ = errors_.path() / "stderr";
  }

  // Presses Print Screen and returns the frame of the picture it saved (-1: none came).
  long SavePicture() {
    const std::size_t before = PicturesIn(pictures_.path()).size();
    PressKey("Print");
    const auto deadline = Clock::now() + kExitTimeout;
    while (PicturesIn(pictures_.path()).size() == before && Clock::now() < deadline) {
      std::this_thread::sleep_for(kPollInterval);
    }
    const std::vector<std::string> names = PicturesIn(pictures_.path());
    if (names.size() == before) return -1;
    // The newest picture: names differ only in their frame numbers here.
    long newest = -1;
    for (const std::string& name : names) {
      newest = std::max(newest, std::stol(name.substr(std::string("wiredemo-frame-").size())));
    }
    return newest;
  }

  std::string Errors() const { return test::ReadBytes(stderr_path_); }

  test::TempDir pictures_;
  test::TempDir errors_;
};

class PauseTest : public MachineKeysTest, public testing::WithParamInterface<const char*> {};

TEST_P(PauseTest, FreezesUntilTheNextKeyWhichResumesTheSameFrameAndIsSwallowed) {
  ASSERT_NO_FATAL_FAILURE(StartDemo(MODELS_DIR));
  PressKey(GetParam());
  const long frozen = SavePicture();
  ASSERT_GT(frozen, 0);
  const std::optional<Picture> first = Capture();
  const long ticks_before = CpuTicks(demo_->pid());
  std::this_thread::sleep_for(1s);
  const std::optional<Picture> second = Capture();
  const long ticks_after = CpuTicks(demo_->pid());
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->rgb == second->rgb) << "the picture moved while paused";
  EXPECT_LE(ticks_after - ticks_before, 5) << "clock ticks used in one second paused";
  EXPECT_FALSE(demo_->WaitExit(0s));

  const auto resumed = Clock::now();
  PressKey("space");
  EXPECT_FALSE(demo_->WaitExit(300ms)) << "the key that resumed the demo also ended it";
  const long later = SavePicture();
  const double seconds = std::chrono::duration<double>(Clock::now() - resumed).count();
  EXPECT_GT(later, frozen) << "no motion after the pause";
  // Frames run while paused, or caught up after it, would put `later` a second further on.
  EXPECT_LE(later - frozen, 70.1 * seconds + 2) << "over " << seconds << " s";
  PressKey("space");
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0);
  EXPECT_EQ(demo_->Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, PauseTest, testing::Values("Pause", "ctrl+Num_Lock"),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Pause" : "CtrlNumLock");
                         });

TEST_F(MachineKeysTest, CtrlCWhilePausedBreaksAsEver) {
  test::TempDir empty;
  ASSERT_NO_FATAL_FAILURE(StartDemo(empty.path()));
  PressKey("Pause");
  EXPECT_FALSE(demo_->WaitExit(300ms));
  PressKey("ctrl+c");
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 255);
  EXPECT_EQ(demo_->Output(), "^C\r\n");
}

// Paused, so that both pictures are of one frame: the second takes the next free name.
TEST_F(MachineKeysTest, PrintScreenSavesThePageShownAsSbtoolRendersItNeverOverwriting) {
  ASSERT_NO_FATAL_FAILURE(StartDemo(MODELS_DIR));
  PressKey("Pause");
  const long frame = SavePicture();
  ASSERT_GT(frame, 0);
  ASSERT_EQ(SavePicture(), frame);
  const std::string name = "wiredemo-frame-" + std::to_string(frame);
  ASSERT_EQ(PicturesIn(pictures_.path()),
            (std::vector<std::string>{name + "-2.png", name + ".png"}));
  PressKey("space");
  PressKey("space");
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0);

  const std::filesystem::path rendered = errors_.path() / "rendered.png";
  ASSERT_EQ(test::RunProcess({SBTOOL_EXE, "render", "--dir", MODELS_DIR, "--frame",
                              std::to_string(frame), "-o", rendered.string()})
                .exit_code,
            0);
  const std::string expected = test::ReadBytes(rendered);
  EXPECT_TRUE(test::ReadBytes(pictures_.path() / (name + ".png")) == expected);
  EXPECT_TRUE(test::ReadBytes(pictures_.path() / (name + "-2.png")) == expected);
  const std::string saved = "wiredemo: frame " + std::to_string(frame) + " saved as " +
                            (pictures_.path() / name).string();
  // The sanitizer build may add its own summary after the demo's lines.
  EXPECT_TRUE(Errors().starts_with(saved + ".png\n" + saved + "-2.png\n")) << Errors();
}

TEST_F(MachineKeysTest, PrintScreenNeverWritesIntoTheModelsFolder) {
  std::filesystem::copy_file(std::filesystem::path(MODELS_DIR) / "ThreeD.SB",
                             pictures_.path() / "ThreeD.SB");
  ASSERT_NO_FATAL_FAILURE(StartDemo(pictures_.path()));
  PressKey("Print");
  PressKey("Pause");
  PressKey("space");  // the pause and its key: both came after the picture's key
  PressKey("space");
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0);
  EXPECT_EQ(PicturesIn(pictures_.path()), std::vector<std::string>{});
  EXPECT_NE(Errors().find("wiredemo: cannot save frame "), std::string::npos) << Errors();
}

class LookTest : public MachineKeysTest, public testing::WithParamInterface<DrawingPath> {};

// In a 640 x 480 window: smoothing blends colours; hard pixels show only the 16 and fill the
// window; square pixels show the page at 1x, 640 x 350, with black bars above and below.
TEST_P(LookTest, ScrollLockCyclesSmoothHardAndSquarePixels) {
  if (!ModelFilesPresent()) GTEST_SKIP() << "models/ lacks the model files";
  ASSERT_NO_FATAL_FAILURE(StartDemo(MODELS_DIR, GetParam().env));
  auto smooth = [](const Picture& p) { return DistinctColours(p).size() > 16; };
  auto hard = [](const Picture& p) {
    return OnlyPaletteColours(p) && p.At(0, 0) == kDarkGrey && p.At(639, 479) == kDarkGrey;
  };
  auto square = [](const Picture& p) {
    return OnlyPaletteColours(p) && p.At(0, 64) == kBlack && p.At(0, 65) == kDarkGrey &&
           p.At(639, 414) == kDarkGrey && p.At(639, 415) == kBlack;
  };
  const std::optional<Picture> first = CaptureWhen(smooth);
  ASSERT_TRUE(first);
  EXPECT_TRUE(smooth(*first)) << DistinctColours(*first).size() << " colours";
  PressKey("Scroll_Lock");
  const std::optional<Picture> second = CaptureWhen(hard);
  EXPECT_TRUE(second && hard(*second)) << "no hard pixels";
  PressKey("Scroll_Lock");
  const std::optional<Picture> third = CaptureWhen(square);
  ASSERT_TRUE(third && square(*third)) << "no square pixels";
  EXPECT_EQ(third->width, 640);
  EXPECT_EQ(third->height, 480);
  EXPECT_EQ(CountNear(*third, kBlack, 0, 0, 640, 350) - CountNear(*third, kBlack), 0);
  PressKey("Scroll_Lock");
  const std::optional<Picture> fourth = CaptureWhen(smooth);
  EXPECT_TRUE(fourth && smooth(*fourth)) << "not smooth again";
  PressKey("space");
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, LookTest,
                         testing::Values(DrawingPath{"WindowSurface", ""},
                                         DrawingPath{"Renderer", "SDL_RENDER_DRIVER=software"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pointer goes out of the picture's way after two seconds without motion, and comes back
// with the next.
TEST_F(DemoE2eTest, ThePointerHidesAfterTwoSecondsStillAndShowsWhenItMoves) {
  test::TempDir empty;
  ASSERT_NO_FATAL_FAILURE(StartDemo(empty.path()));
  auto wait_for = [this](bool blank, std::chrono::seconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (test::PointerIsBlank(x_.display()) != blank && Clock::now() < deadline) {
      std::this_thread::sleep_for(kPollInterval);
    }
    return test::PointerIsBlank(x_.display()) == blank;
  };
  ASSERT_EQ(X({"xdotool", "mousemove", "--window", window_, "100", "100"}).exit_code, 0);
  const auto moved = Clock::now();
  EXPECT_TRUE(wait_for(false, 2s)) << "no pointer over the window after it moved";
  EXPECT_TRUE(wait_for(true, 5s)) << "the pointer stayed";
  EXPECT_GE(Clock::now() - moved, 1500ms) << "hidden too soon";
  ASSERT_EQ(X({"xdotool", "mousemove", "--window", window_, "200", "150"}).exit_code, 0);
  EXPECT_TRUE(wait_for(false, 2s)) << "the pointer did not come back with its motion";
  PressKey("space");
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0);
}

// Another X client may destroy the window (xdotool windowclose does): that ends the demo as
// closing the window does.
TEST_F(DemoE2eTest, AWindowDestroyedByAnotherClientEndsTheDemoWithCode0) {
  test::TempDir empty;
  ASSERT_NO_FATAL_FAILURE(StartDemo(empty.path()));
  ASSERT_EQ(X({"xdotool", "windowclose", window_}).exit_code, 0);
  EXPECT_EQ(demo_->WaitExit(kExitTimeout), 0);
  EXPECT_EQ(demo_->Output(), "");
}

// Without a display the demo says so in its own words only, and its note names the models
// beside this build: the source tree's models/.
TEST(DemoWithoutDisplayTest, StandardErrorHoldsOnlyTheDemosOwnLines) {
  test::TempDir empty;
  test::Command command;
  command.argv = {WIREDEMO_EXE};
  command.dir = empty.path();
  for (const char* variable :
       {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}) {
    command.env.emplace_back(variable, std::nullopt);
  }
  const test::CommandResult result = test::Run(command);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            "wiredemo: no model files (ThreeD.SB, Crystal.SB, AirPlane.SB, "
            "StarWars.SB) in " +
                empty.path().string() + "; the models are in " + MODELS_DIR +
                "\nwiredemo: no display to open a window on\n");
}

}  // namespace
}  // namespace wire
