// The real wiredemo and `sbtool view` in a real Wayland compositor: Weston on its headless
// backend, one per test, with the tests' seat to type and point with. The output's screenshots
// must hold exactly the picture that the frame sbtool renders scales to.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/machine/palette.h"
#include "platform/present/packed_pixels.h"
#include "platform/present/picture_scaler.h"
#include "platform/present/screen_layout.h"
#include "project_info.h"
#include "test_support.h"
#include "wayland/weston_server.h"
#include "window_capture.h"
#include "x_server.h"

namespace wire {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::Child;
using test::Picture;
using test::WaitFor;
using test::WestonServer;

constexpr auto kExitTimeout = 5s;
constexpr auto kChangeTimeout = 5s;
constexpr Rgb kDarkGrey = kStandardPalette[8];
constexpr Rgb kWhite = kStandardPalette[15];

int CountExactly(const Picture& picture, Rgb colour) {
  int count = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) count += picture.At(x, y) == colour ? 1 : 0;
  }
  return count;
}

// The page of a picture sbtool rendered at 1x: each pixel's index in the palette.
std::optional<Page> PageOf(const std::filesystem::path& png) {
  const std::optional<Picture> picture = test::ReadPicture(png.string());
  if (!picture || picture->width != kScreenWidthPx || picture->height != kScreenHeightPx) {
    return std::nullopt;
  }
  Page page{};
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      const auto* colour = std::find_if(kStandardPalette.begin(), kStandardPalette.end(),
                                        [&](Rgb c) { return c == picture->At(x, y); });
      if (colour == kStandardPalette.end()) return std::nullopt;
      page[static_cast<std::size_t>(y) * kScreenWidthPx + x] =
          static_cast<std::uint8_t>(colour - kStandardPalette.begin());
    }
  }
  return page;
}

// Frame `frame` as `sbtool render` draws it, of the models in `source` (a folder) or of one
// model file.
std::optional<Page> RenderedPage(const std::filesystem::path& source, long frame) {
  test::TempDir out;
  std::vector<std::string> argv{SBTOOL_EXE, "render"};
  if (std::filesystem::is_directory(source)) {
    argv.insert(argv.end(), {"--dir", source.string()});
  } else {
    argv.push_back(source.string());
  }
  argv.insert(argv.end(),
              {"--frame", std::to_string(frame), "-o", (out.path() / "f.png").string()});
  if (test::RunProcess(argv).exit_code != 0) return std::nullopt;
  return PageOf(out.path() / "f.png");
}

// The window's picture of `page` in `look`: the page scaled the sharp way (PictureScaler, whose
// own tests pin its pixels) into the layout's box, black around it. Pixels as 0xRRGGBB.
std::vector<std::uint32_t> WindowPicture(const Page& page, Look look, int width, int height) {
  const ScreenLayout layout = LayoutFor(width, height, look);
  const PixelRect& box = layout.picture;
  PictureScaler scaler(box.w, box.h, layout.smooth);
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(box.w) * box.h);
  scaler.Scale(page, PackPalette({.red = 16, .green = 8, .blue = 0, .alpha = 24}), scaled.data(),
               box.w * 4);
  std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < box.h; ++y) {
    for (int x = 0; x < box.w; ++x) {
      window[static_cast<std::size_t>(box.y + y) * width + box.x + x] =
          scaled[static_cast<std::size_t>(y) * box.w + x] & 0xFFFFFFu;
    }
  }
  return window;
}

// Pixels of the screenshot that differ from `expected` (the whole count when the sizes differ).
std::size_t Differing(const Picture& shot, const std::vector<std::uint32_t>& expected) {
  const std::size_t size = static_cast<std::size_t>(shot.width) * shot.height;
  if (size != expected.size()) return std::max(size, expected.size());
  std::size_t count = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const Rgb c = shot.At(x, y);
      const std::uint32_t rgb = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
      count += rgb != expected[static_cast<std::size_t>(y) * shot.width + x] ? 1 : 0;
    }
  }
  return count;
}

// The newest picture named NAME-N.png in `dir`: its frame N, or -1.
long NewestFrame(const std::filesystem::path& dir) {
  long newest = -1;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() != ".png") continue;
    newest = std::max(newest, std::stol(stem.substr(stem.rfind('-') + 1)));
  }
  return newest;
}

// One program in a fresh Weston whose output is `width` x `height`.
class WaylandE2eTest : public testing::Test {
 protected:
  explicit WaylandE2eTest(int width = 640, int height = 480,
                          const std::string& shell = "kiosk-shell.so")
      : weston_(width, height, shell) {}

  // Starts `argv` in `dir` and waits until the output shows more than `pixels` pixels of
  // `colour`: the program's window with its picture.
  void Start(const std::vector<std::string>& argv, const std::filesystem::path& dir, Rgb colour,
             int pixels, const std::vector<std::string>& extra_env = {}) {
    ASSERT_TRUE(weston_.up()) << "Weston did not start";
    Child::Options options;
    options.dir = dir;
    options.env = weston_.ClientEnvironment();
    options.env.insert(options.env.end(), extra_env.begin(), extra_env.end());
    options.capture_stdout = true;
    options.stderr_path = errors_.path() / "stderr";
    program_.emplace(argv, options);
    ASSERT_TRUE(WaitFor(
        [&] {
          EXPECT_FALSE(program_->WaitExit(0s)) << "ended before its window showed: " << Errors();
          const std::optional<Picture> shot = weston_.Screenshot();
          return program_->WaitExit(0s) || (shot && CountExactly(*shot, colour) > pixels);
        },
        test::kStartTimeout));
    ASSERT_FALSE(program_->WaitExit(0s));
  }

  // Waits until the output shows exactly `expected`; the pixels that still differ.
  std::size_t DifferingWhenShown(const std::vector<std::uint32_t>& expected) {
    std::size_t differing = expected.size();
    WaitFor(
        [&] {
          const std::optional<Picture> shot = weston_.Screenshot();
          differing = shot ? Differing(*shot, expected) : expected.size();
          return differing == 0;
        },
        kChangeTimeout);
    return differing;
  }

  // Pauses the demo and saves the picture shown into `pictures`; its frame, or -1.
  long PauseAndSave(const std::filesystem::path& pictures) {
    weston_.PressKey(test::kKeyPause);
    weston_.PressKey(test::kKeyPrintScreen);
    WaitFor([&] { return NewestFrame(pictures) > 0; }, kExitTimeout);
    return NewestFrame(pictures);
  }

  std::string Errors() const { return test::ReadBytes(errors_.path() / "stderr"); }

  test::TempDir errors_;
  WestonServer weston_;
  std::optional<Child> program_;
};

// Paused after running a while, the window holds what the changes sent frame after frame add
// up to; each look after it is a whole picture again. All of them exactly as the frame that
// Print Screen names scales to.
TEST_F(WaylandE2eTest, TheDemoShowsEachLookOfTheFrameExactlyAsSbtoolRendersIt) {
  test::TempDir pictures;
  ASSERT_NO_FATAL_FAILURE(Start({WIREDEMO_EXE}, MODELS_DIR, kDarkGrey, 640 * 480 / 2,
                                {"XDG_PICTURES_DIR=" + pictures.path().string()}));
  std::this_thread::sleep_for(1s);  // frames of changes only, sent one after the other
  const long frame = PauseAndSave(pictures.path());
  ASSERT_GT(frame, 0) << Errors();
  const std::optional<Page> page = RenderedPage(MODELS_DIR, frame);
  ASSERT_TRUE(page) << "sbtool render --frame " << frame;
  for (const Look look : {Look::kSmooth, Look::kHardPixels, Look::kSquarePixels}) {
    if (look != Look::kSmooth) weston_.PressKey(test::kKeyScrollLock);
    EXPECT_EQ(DifferingWhenShown(WindowPicture(*page, look, 640, 480)), 0u)
        << "look " << static_cast<int>(look) << ", frame " << frame;
  }
  weston_.PressKey(test::kKeySpace);  // resumes
  weston_.PressKey(test::kKeySpace);  // ends
  EXPECT_EQ(program_->WaitExit(kExitTimeout), 0) << Errors();
  EXPECT_EQ(program_->Output(), "");
}

TEST_F(WaylandE2eTest, ViewShowsTheSavedFrameExactlyAsSbtoolRendersIt) {
  test::TempDir dir;
  const std::filesystem::path file =
      dir.Write("Square.SB",
                "Point       1       120       120         0\r\nPoint       2      -120       120  "
                "       0\r\n"
                "Point       3      -120      -120         0\r\nPoint       4       120      -120  "
                "       0\r\n"
                "Line         1        2\r\nLine         2        3\r\nLine         3        4\r\n"
                "Line         4        1\r\n");
  ASSERT_NO_FATAL_FAILURE(Start({SBTOOL_EXE, "view", file.string()}, dir.path(), kWhite, 100));
  weston_.PressKey(test::kKeySpace);  // pauses
  weston_.PressKey(test::kKeyS);      // saves Square-N.png, frame N
  ASSERT_TRUE(WaitFor([&] { return NewestFrame(dir.path()) > 0; }, kExitTimeout)) << Errors();
  const long frame = NewestFrame(dir.path());
  const std::optional<Page> page = RenderedPage(file, frame);
  ASSERT_TRUE(page) << "sbtool render --frame " << frame;
  EXPECT_EQ(DifferingWhenShown(WindowPicture(*page, Look::kSmooth, 640, 480)), 0u)
      << "frame " << frame;
  weston_.PressKey(test::kKeyQ);
  EXPECT_EQ(program_->WaitExit(kExitTimeout), 0) << Errors();
}

// What the demo asks of the compositor, as the client library logs it (WAYLAND_DEBUG): the
// window's app id, and for each frame only the parts of its buffer that changed.
TEST_F(WaylandE2eTest, TheDemoNamesItsAppIdAndDamagesOnlyWhatChanged) {
  ASSERT_NO_FATAL_FAILURE(
      Start({WIREDEMO_EXE}, MODELS_DIR, kDarkGrey, 640 * 480 / 2, {"WAYLAND_DEBUG=client"}));
  // About a second of frames, each a buffer attached (a loaded machine shows fewer frames).
  auto buffers_attached = [this] {
    const std::string log = Errors();
    std::size_t count = 0;
    for (std::size_t at = log.find("attach(wl_buffer@"); at != std::string::npos;
         at = log.find("attach(wl_buffer@", at + 1)) {
      ++count;
    }
    return count;
  };
  EXPECT_TRUE(WaitFor([&] { return buffers_attached() > 70; }, test::kStartTimeout));
  weston_.PressKey(test::kKeySpace);
  ASSERT_EQ(program_->WaitExit(kExitTimeout), 0) << Errors().substr(0, 2000);
  const std::string log = Errors();
  EXPECT_NE(log.find("set_app_id(\"" + std::string(kAppId) + "\")"), std::string::npos);

  // The pictures go to a sub-surface of the window's.
  const std::string subsurface = "get_subsurface(new id wl_subsurface@";
  const std::size_t made = log.find(subsurface);
  ASSERT_NE(made, std::string::npos) << "no sub-surface";
  unsigned surface_id = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + made + subsurface.size(), "%*u, wl_surface@%u", &surface_id),
            1);
  const std::string surface = "wl_surface@" + std::to_string(surface_id) + ".";
  std::istringstream lines(log);
  std::string line;
  long long frame_area = 0;
  std::vector<long long> areas;  // damaged pixels per commit of a buffer
  bool attached = false;
  while (std::getline(lines, line)) {
    const std::size_t request = line.find(" -> " + surface);
    if (request == std::string::npos) continue;
    const std::string call = line.substr(request + 4 + surface.size());
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    if (call.starts_with("attach(wl_buffer@")) attached = true;
    if (std::sscanf(call.c_str(), "damage_buffer(%d, %d, %d, %d)", &x, &y, &w, &h) == 4) {
      frame_area += static_cast<long long>(w) * h;
    }
    if (call.starts_with("commit()") && attached) {
      areas.push_back(frame_area);
      frame_area = 0;
      attached = false;
    }
  }
  // The first frames are whole (the black, the first picture).
  ASSERT_GT(areas.size(), 50u);
  const long long whole = 640 * 480;
  EXPECT_EQ(areas.front(), whole);
  long long later = 0;
  for (std::size_t i = 3; i < areas.size(); ++i) later += areas[i];
  // The models cover a small part of the picture; their frames' changes less still.
  EXPECT_LT(later / static_cast<long long>(areas.size() - 3), whole / 4)
      << "damaged pixels per frame";
}

class WaylandDesktopTest : public WaylandE2eTest {
 protected:
  WaylandDesktopTest() : WaylandE2eTest(1024, 768, "desktop-shell.so") {}

  // The window is where the shell put it: its top left starts the first long run of dark grey
  // (the shell's panel and background hold a few such pixels of their own). -1, -1: not found.
  std::pair<int, int> WindowTopLeft() {
    const std::optional<Picture> shot = weston_.Screenshot();
    for (int y = 0; shot && y < shot->height; ++y) {
      for (int x = 0, run = 0; x < shot->width; ++x) {
        run = shot->At(x, y) == kDarkGrey ? run + 1 : 0;
        if (run == 600) return {x + 1 - run, y};
      }
    }
    return {-1, -1};
  }
};

// As on X11: the pointer shows while it moves over the window, and goes after two seconds still.
TEST_F(WaylandDesktopTest, ThePointerHidesAfterTwoSecondsStillAndShowsWhenItMoves) {
  test::TempDir empty;
  // Most of the window: the pointer may stand in front of it.
  ASSERT_NO_FATAL_FAILURE(Start({WIREDEMO_EXE}, empty.path(), kDarkGrey, 640 * 480 * 9 / 10));
  const auto [left, top] = WindowTopLeft();
  ASSERT_GE(top, 0) << "no window found on the output";
  auto wait_for = [this](const std::string& state, Clock::duration timeout) {
    return WaitFor([&] { return weston_.Seat("pointer") == state; }, timeout);
  };
  weston_.Seat("move " + std::to_string(left + 100) + " " + std::to_string(top + 100));
  const auto moved = Clock::now();
  EXPECT_TRUE(wait_for("shown", 2s)) << "no pointer over the window after it moved";
  EXPECT_TRUE(wait_for("blank", 5s)) << "the pointer stayed";
  EXPECT_GE(Clock::now() - moved, 1500ms) << "hidden too soon";
  weston_.Seat("move " + std::to_string(left + 200) + " " + std::to_string(top + 150));
  EXPECT_TRUE(wait_for("shown", 2s)) << "the pointer did not come back with its motion";
  weston_.PressKey(test::kKeySpace);
  EXPECT_EQ(program_->WaitExit(kExitTimeout), 0) << Errors();
}

// Fullscreen, the window gets new buffers of the output's size, and shows the whole picture in
// them exactly.
TEST_F(WaylandDesktopTest, ADoubleClickShowsTheWholePictureFullscreen) {
  test::TempDir pictures;
  ASSERT_NO_FATAL_FAILURE(Start({WIREDEMO_EXE}, MODELS_DIR, kDarkGrey, 640 * 480 / 2,
                                {"XDG_PICTURES_DIR=" + pictures.path().string()}));
  const auto [left, top] = WindowTopLeft();
  ASSERT_GE(top, 0) << "no window found on the output";
  weston_.Seat("move " + std::to_string(left + 100) + " " + std::to_string(top + 100));
  weston_.Seat("click 272");  // the left button, twice
  weston_.Seat("click 272");
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::optional<Picture> shot = weston_.Screenshot();
        return shot && shot->At(0, 0) == kDarkGrey && shot->At(1023, 767) == kDarkGrey;
      },
      kChangeTimeout))
      << "not fullscreen: the output's corners are not the picture's";
  const long frame = PauseAndSave(pictures.path());
  ASSERT_GT(frame, 0) << Errors();
  const std::optional<Page> page = RenderedPage(MODELS_DIR, frame);
  ASSERT_TRUE(page) << "sbtool render --frame " << frame;
  EXPECT_EQ(DifferingWhenShown(WindowPicture(*page, Look::kSmooth, 1024, 768)), 0u)
      << "frame " << frame;
  weston_.PressKey(test::kKeySpace);
  weston_.PressKey(test::kKeySpace);
  EXPECT_EQ(program_->WaitExit(kExitTimeout), 0) << Errors();
}

// A compositor without a seat (Weston's headless backend as it comes) gives no keys, and
// SDL's Wayland driver cannot start there: X11 when there is an X display, else as without a
// display.
TEST(WaylandWithoutSeatTest, ShowsOnX11OrEndsAsWithoutADisplay) {
  WestonServer weston(640, 480, "kiosk-shell.so", /*with_seat=*/false);
  ASSERT_TRUE(weston.up()) << "Weston did not start";
  test::TempDir empty;
  Child::Options options;
  options.dir = empty.path();
  options.env = weston.ClientEnvironment();
  options.capture_stdout = true;
  options.quiet_stderr = true;
  Child alone({WIREDEMO_EXE}, options);
  EXPECT_EQ(alone.WaitExit(test::kStartTimeout), 1);
  EXPECT_EQ(alone.Output(), "BGI Error: Graphics not initialized (use InitGraph)\r\n");

  test::XServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  options.env.push_back("DISPLAY=" + x.display());
  Child on_x11({WIREDEMO_EXE}, options);
  EXPECT_TRUE(WaitFor(
      [&] {
        return !test::RunProcess({"/usr/bin/env", "DISPLAY=" + x.display(), "xdotool", "search",
                                  "--onlyvisible", "--name", "Wireframe Demo"})
                    .out.empty() ||
               on_x11.WaitExit(0s);
      },
      test::kStartTimeout));
  EXPECT_FALSE(on_x11.WaitExit(0s)) << "no window on X11";
  ASSERT_EQ(::kill(on_x11.pid(), SIGINT), 0);
  EXPECT_EQ(on_x11.WaitExit(kExitTimeout), 255);
}

}  // namespace
}  // namespace wire
