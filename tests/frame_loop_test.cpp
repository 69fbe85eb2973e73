#include "demo/frame_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "demo/scene.h"
#include "platform/machine/graphics.h"
#include "platform/machine/video_device.h"
#include "platform/present/display.h"
#include "test_support.h"

namespace wire {
namespace {

using testing::ElementsAre;

// Records when graphics switches the screen on and off.
class RecordingDevice final : public VideoDevice {
 public:
  RecordingDevice(std::vector<std::string>& log, bool opens) : log_(log), opens_(opens) {}
  bool Open() override {
    log_.push_back("open");
    return opens_;
  }
  void Close() override { log_.push_back("close"); }

 private:
  std::vector<std::string>& log_;
  bool opens_;
};

// What the screen showed and what was on the drawing page when a retrace began.
struct RetraceSeen {
  int shown_page = -1;
  int draw_page = -1;
  std::uint8_t draw_page_pixel = 0xFF;
  std::uint8_t fill_color = 0xFF;
};

// What `graphics` holds as the retrace begins, with the shown page told by the page the
// display was handed (-1 when it is neither of the two).
std::function<RetraceSeen(const Page&)> ObserverOf(const Graphics& graphics) {
  return [&graphics](const Page& shown) {
    const int shown_page = &shown == &graphics.PageAt(0)   ? 0
                           : &shown == &graphics.PageAt(1) ? 1
                                                           : -1;
    const int draw_page = graphics.DrawPage();
    return RetraceSeen{shown_page, draw_page, graphics.PageAt(draw_page)[0], graphics.FillColor()};
  };
}

// A display whose keys arrive, all at once, when a given number of frames has been waited for.
// It sees only the page it is handed; what else held at each retrace is noted by `observe`,
// which the test supplies.
class ScriptedDisplay final : public Display {
 public:
  using Observer = std::function<RetraceSeen(const Page& shown)>;
  ScriptedDisplay(Observer observe, std::vector<std::string>& log, int frames_before_keys,
                  std::vector<std::uint8_t> keys)
      : observe_(std::move(observe)),
        log_(log),
        frames_before_keys_(frames_before_keys),
        pending_(keys) {}

  bool WaitRetrace(const Page& shown) override {
    log_.push_back("wait");
    retraces.push_back(observe_(shown));
    return true;
  }
  bool KeyWaiting() override {
    log_.push_back("key?");
    if (static_cast<int>(retraces.size()) >= frames_before_keys_) {
      buffer_.insert(buffer_.end(), pending_.begin(), pending_.end());
      pending_.clear();
    }
    return !buffer_.empty();
  }
  std::uint8_t TakeKey() override {
    log_.push_back("take");
    const std::uint8_t key = buffer_.front();
    buffer_.pop_front();
    return key;
  }

  bool BufferEmpty() const { return buffer_.empty() && pending_.empty(); }
  std::vector<RetraceSeen> retraces;

 private:
  Observer observe_;
  std::vector<std::string>& log_;
  int frames_before_keys_;
  std::vector<std::uint8_t> pending_;
  std::deque<std::uint8_t> buffer_;
};

// A run of the demo in a directory without model files, so that the pages hold only the
// background.
class FrameLoopTest : public testing::Test {
 protected:
  int Run(int frames_before_keys, std::vector<std::uint8_t> keys) {
    display_ =
        std::make_unique<ScriptedDisplay>(ObserverOf(graphics_), log_, frames_before_keys, keys);
    return RunDemo(graphics_, *display_, empty_dir_.path());
  }
  bool PageIsAll(int page, std::uint8_t color) const {
    const Page& pixels = graphics_.PageAt(page);
    return std::all_of(pixels.begin(), pixels.end(), [&](std::uint8_t p) { return p == color; });
  }

  test::TempDir empty_dir_;
  std::vector<std::string> log_;
  RecordingDevice device_{log_, true};
  Graphics graphics_{&device_};
  std::unique_ptr<ScriptedDisplay> display_;
};

TEST_F(FrameLoopTest, RunsFramesUntilAKeyThenDrainsAndCloses) {
  EXPECT_EQ(Run(2, {'x'}), 0);
  EXPECT_THAT(log_,
              ElementsAre("open", "wait", "key?", "wait", "key?", "key?", "take", "key?", "close"));
  EXPECT_FALSE(graphics_.Initialized());
}

TEST_F(FrameLoopTest, DrawsOnTheHiddenPageAndClearsOnlyAfterTheRetraceBegins) {
  Run(3, {'x'});
  ASSERT_EQ(display_->retraces.size(), 3u);
  const auto& seen = display_->retraces;
  // Frame 1 draws on page 1 while page 0 shows, frame 2 on page 0 while page 1 shows.
  EXPECT_EQ(seen[0].shown_page, 0);
  EXPECT_EQ(seen[0].draw_page, 1);
  EXPECT_EQ(seen[1].shown_page, 1);
  EXPECT_EQ(seen[1].draw_page, 0);
  EXPECT_EQ(seen[2].shown_page, 0);
  EXPECT_EQ(seen[2].draw_page, 1);
  // The fill is set before the first frame; at each retrace the drawing page still holds
  // what it held before: black from start-up, then the frame drawn two frames earlier.
  EXPECT_EQ(seen[0].fill_color, kBackgroundColor);
  EXPECT_EQ(seen[0].draw_page_pixel, 0);
  EXPECT_EQ(seen[1].draw_page_pixel, 0);
  EXPECT_EQ(seen[2].draw_page_pixel, kBackgroundColor);
}

TEST_F(FrameLoopTest, KeyWaitingFromTheStartDrawsExactlyOneFrameOnPageOne) {
  Run(0, {'x'});
  ASSERT_EQ(display_->retraces.size(), 1u);
  EXPECT_EQ(display_->retraces[0].shown_page, 0);
  EXPECT_TRUE(PageIsAll(1, kBackgroundColor));
  EXPECT_TRUE(PageIsAll(0, 0));
}

TEST_F(FrameLoopTest, DrainsEveryWaitingCharacterIncludingBothOfAnExtendedKey) {
  Run(1, {'a', 0, 0x4B, 'b', '\r'});
  EXPECT_TRUE(display_->BufferEmpty());
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "take"), 5);
  EXPECT_EQ(log_.back(), "close");
}

TEST_F(FrameLoopTest, WithoutModelFilesBothPagesAreDarkGrey) {
  Run(4, {'x'});
  EXPECT_TRUE(PageIsAll(0, kBackgroundColor));
  EXPECT_TRUE(PageIsAll(1, kBackgroundColor));
}

// A run-time error in a later frame leaves the loop at that frame with nothing after it: no
// key asked for or taken, graphics not closed, the report and its number at the edge.
TEST_F(FrameLoopTest, ARunTimeErrorLeavesTheLoopAtItsFrameWithNothingClosed) {
  // The growing y angle takes point 1 past the 32-bit screen range after a few frames.
  empty_dir_.Write("ThreeD.SB",
                   "Point       1       2E9         0       2E9\r\n"
                   "Point       2         0         0         0\r\n"
                   "Line         1        2\r\n");
  display_ = std::make_unique<ScriptedDisplay>(ObserverOf(graphics_), log_, 1000,
                                               std::vector<std::uint8_t>{'x'});
  const test::ProcessResult ended =
      test::RunAtEdge([&] { RunDemo(graphics_, *display_, empty_dir_.path()); });
  EXPECT_EQ(ended.exit_code, 207);
  EXPECT_EQ(ended.out, "Runtime error 207 at 0003:0010.\r\n");
  ASSERT_GE(display_->retraces.size(), 2u) << "frame 1 must be drawable";
  EXPECT_EQ(log_.back(), "wait");
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "close"), 0);
  EXPECT_TRUE(graphics_.Initialized());
}

TEST(FrameLoopDeathTest, GraphicsThatCannotStartEndTheProgramWithCode1) {
  std::vector<std::string> log;
  RecordingDevice device(log, false);
  Graphics graphics(&device);
  ScriptedDisplay display(ObserverOf(graphics), log, 0, {'x'});
  test::TempDir empty_dir;
  EXPECT_EXIT(RunDemo(graphics, display, empty_dir.path()), testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace wire
