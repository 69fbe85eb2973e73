#include "demo/frame_step.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "demo/scene.h"
#include "platform/dos/key_source.h"
#include "platform/machine/graphics.h"
#include "platform/present/display.h"
#include "platform/present/retrace_clock.h"
#include "test_support.h"

namespace wire {
namespace {

using std::chrono::nanoseconds;

constexpr nanoseconds kPeriod{14'268'123};  // one refresh, rounded down

// Time as the browser gives it: the host reads it, and nothing may sleep.
class CallbackTime final : public TimeSource {
 public:
  nanoseconds Now() override { return now_; }
  void SleepUntil(nanoseconds) override { ADD_FAILURE() << "the step slept"; }
  void Advance(nanoseconds by) { now_ += by; }

 private:
  nanoseconds now_{5'000'000'000};
};

// Keys that arrive when the test says so.
class PressedKeys final : public KeySource {
 public:
  bool KeyWaiting() override {
    ++asked;
    return waiting > 0;
  }
  std::uint8_t TakeKey() override {
    --waiting;
    return 'x';
  }
  int waiting = 0;
  int asked = 0;
};

std::unique_ptr<Graphics> StartedGraphics() {
  auto graphics = std::make_unique<Graphics>();
  StartGraphics(*graphics);
  return graphics;
}

// The bundled scene behind a step driven as the browser drives it, beside an identical scene
// drawn off-screen frame by frame for reference.
class DueFramesTest : public testing::Test {
 protected:
  FrameStep::DueFrames Call(nanoseconds later) {
    time_.Advance(later);
    return step_.RunDueFrames(clock_, keys_);
  }
  // The reference page after `frames` frames of the loop.
  const Page& ReferenceFrame(std::int64_t frames) {
    while (reference_step_.FramesRun() < frames)
      reference_frames_.push_back(reference_step_.DrawNextFrame());
    return reference_frames_[static_cast<std::size_t>(frames - 1)];
  }

  std::unique_ptr<Graphics> graphics_ = StartedGraphics();
  Scene scene_{MODELS_DIR};
  CallbackTime time_;
  RetraceClock clock_{time_};
  PressedKeys keys_;
  FrameStep step_{*graphics_, scene_.Models()};

  std::unique_ptr<Graphics> reference_graphics_ = StartedGraphics();
  Scene reference_scene_{MODELS_DIR};
  FrameStep reference_step_{*reference_graphics_, reference_scene_.Models()};
  std::vector<Page> reference_frames_;
};

TEST_F(DueFramesTest, RunsOneFramePerRetraceBegunAndShowsTheLastWholeFrame) {
  // Before the first retrace nothing runs and the black page 0 is shown.
  FrameStep::DueFrames due = Call(kPeriod / 2);
  EXPECT_EQ(due.frames_run, 0);
  EXPECT_EQ(due.shown, &graphics_->PageAt(0));
  EXPECT_EQ(*due.shown, Page{});

  // Callbacks at uneven times, as a 60 Hz browser or a busy one makes them.
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int64_t> gap_ns(0, 5 * kPeriod.count());
  nanoseconds elapsed = kPeriod / 2;
  std::int64_t frames = 0;
  for (int call = 0; call < 300; ++call) {
    const nanoseconds gap{gap_ns(random)};
    elapsed += gap;
    due = Call(gap);
    frames += due.frames_run;
    // Every retrace that has begun has had its frame: none skipped, none run twice.
    ASSERT_EQ(RetraceStart(frames) <= elapsed && elapsed < RetraceStart(frames + 1), true)
        << "call " << call;
    // The screen shows the frame drawn before the last one run (black until two have run).
    const Page& expected = frames <= 1 ? Page{} : ReferenceFrame(frames - 1);
    ASSERT_EQ(*due.shown, expected) << "call " << call << ", frame " << frames;
    ASSERT_EQ(due.shown, &graphics_->PageAt(graphics_->ShownPage()));
  }
  EXPECT_EQ(clock_.RetracesMissed(), 0);
  EXPECT_FALSE(due.loop_ended);
}

TEST_F(DueFramesTest, AfterALongPauseRunsAFewFramesAndJumpsInsteadOfCatchingUp) {
  ASSERT_EQ(Call(kPeriod * 3 / 2).frames_run, 1);
  // Ten seconds in a hidden tab: 701 retraces come.
  const FrameStep::DueFrames due = Call(nanoseconds{10'000'000'000});
  EXPECT_EQ(due.frames_run, FrameStep::kMostFramesPerCall);
  EXPECT_EQ(clock_.RetracesMissed(), 701 - FrameStep::kMostFramesPerCall);
  // The clock is at now again: the next retrace gives one frame.
  EXPECT_EQ(Call(nanoseconds{0}).frames_run, 0);
  EXPECT_EQ(Call(kPeriod).frames_run, 1);
  EXPECT_EQ(step_.FramesRun(), 1 + FrameStep::kMostFramesPerCall + 1);
}

TEST_F(DueFramesTest, AKeyEndsTheLoopAfterTheFrameThatSawItAndNothingRunsAfter) {
  ASSERT_EQ(Call(kPeriod * 3 / 2).frames_run, 1);
  EXPECT_EQ(keys_.asked, 1);
  keys_.waiting = 1;
  const FrameStep::DueFrames due = Call(kPeriod * 3);
  EXPECT_EQ(due.frames_run, 1);
  EXPECT_TRUE(due.loop_ended);
  EXPECT_EQ(keys_.asked, 2);
  // The page shown is the one the ended loop left selected, whatever time passes.
  const Page* shown = due.shown;
  const FrameStep::DueFrames later = Call(nanoseconds{1'000'000'000});
  EXPECT_EQ(later.frames_run, 0);
  EXPECT_TRUE(later.loop_ended);
  EXPECT_EQ(later.shown, shown);
  EXPECT_EQ(keys_.asked, 2);
}

TEST_F(DueFramesTest, AKeyWaitingFromTheStartStillLetsOneFrameRunOnPageOne) {
  keys_.waiting = 1;
  const FrameStep::DueFrames due = Call(kPeriod * 4);
  EXPECT_EQ(due.frames_run, 1);
  EXPECT_TRUE(due.loop_ended);
  EXPECT_EQ(graphics_->PageAt(1), ReferenceFrame(1));
  EXPECT_EQ(due.shown, &graphics_->PageAt(0));
}

// A display that says, frame by frame, whether the page drawn next can be seen, and never has
// a key. It writes each wait to standard output when asked, so that a child's output shows at
// which frame the program ended.
class SightDisplay final : public Display {
 public:
  explicit SightDisplay(std::function<bool(int frame)> seen) : seen_(std::move(seen)) {}
  bool WaitRetrace(const Page&) override {
    ++frame;
    return seen_(frame);
  }
  bool KeyWaiting() override { return false; }
  std::uint8_t TakeKey() override { return 0; }
  int frame = 0;

 private:
  std::function<bool(int)> seen_;
};

TEST(UnseenFrameTest, PagesNobodySeesAreNotDrawnWhileTheMotionGoesOn) {
  const std::unique_ptr<Graphics> graphics = StartedGraphics();
  Scene scene(MODELS_DIR);
  FrameStep step(*graphics, scene.Models());
  // Seen, then unseen for a while, then seen again; both pages take turns at being skipped.
  SightDisplay display([](int frame) { return frame <= 3 || frame >= 10; });

  const std::unique_ptr<Graphics> reference_graphics = StartedGraphics();
  Scene reference_scene(MODELS_DIR);
  FrameStep reference_step(*reference_graphics, reference_scene.Models());
  std::vector<Page> reference{Page{}, Page{}};  // frames -1 and 0: the black start
  for (int frame = 1; frame <= 14; ++frame) reference.push_back(reference_step.DrawNextFrame());
  const auto reference_frame = [&](int frame) {
    return reference[static_cast<std::size_t>(frame) + 1];
  };

  int last_drawn[2] = {-1, 0};
  for (int frame = 1; frame <= 14; ++frame) {
    ASSERT_TRUE(step.RunFrame(display));
    const int page = graphics->DrawPage();
    if (frame <= 3 || frame >= 10) last_drawn[page] = frame;
    // A skipped page still holds the frame last drawn on it; the others hold their own frame.
    ASSERT_EQ(graphics->PageAt(page), reference_frame(last_drawn[page])) << "frame " << frame;
  }
}

TEST(UnseenFrameTest, AModelThatFailsInAnUnseenFrameEndsTheProgramAtThatFrameAsEver) {
  const test::TempDir dir;
  // The growing y angle takes point 1 past the 32-bit screen range after a few frames.
  dir.Write("Late.SB",
            "Point       1       2E9         0       2E9\r\n"
            "Point       2         0         0         0\r\n"
            "Line         1        2\r\n");
  // The retrace the run ended after, and how it ended.
  const auto run = [&](bool seen) {
    const std::unique_ptr<Graphics> graphics = StartedGraphics();
    WireModel model = MakeLoneModel(dir.path() / "Late.SB");
    FrameStep step(*graphics, std::span<WireModel>(&model, 1));
    SightDisplay display([seen](int) { return seen; });
    const test::ProcessResult ended = test::RunAtEdge([&] {
      while (step.RunFrame(display) && display.frame < 1000) {
      }
    });
    return std::pair(display.frame, ended);
  };
  const auto [drawn_frame, drawn] = run(true);
  ASSERT_EQ(drawn.exit_code, 207);
  ASSERT_GE(drawn_frame, 2) << "frame 1 must be drawable";
  const auto [unseen_frame, unseen] = run(false);
  EXPECT_EQ(unseen.exit_code, 207);
  EXPECT_EQ(unseen_frame, drawn_frame);
  EXPECT_EQ(unseen.out, drawn.out);
}

}  // namespace
}  // namespace wire
