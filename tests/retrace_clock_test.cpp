#include "platform/present/retrace_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace wire {
namespace {

using std::chrono::nanoseconds;

// Steady time that moves only when the clock sleeps or the test says so.
class SteppedTime final : public TimeSource {
 public:
  explicit SteppedTime(nanoseconds start) : now_(start) {}
  nanoseconds Now() override { return now_; }
  void SleepUntil(nanoseconds deadline) override {
    deadlines.push_back(deadline);
    // Wakes early by `early` when asked to, otherwise late by `late`.
    now_ = early > nanoseconds{0} && deadline - now_ > early ? deadline - early : deadline + late;
  }
  void Advance(nanoseconds by) { now_ += by; }

  nanoseconds early{0};
  nanoseconds late{0};
  std::vector<nanoseconds> deadlines;

 private:
  nanoseconds now_;
};

// A case's `what`, as a test name.
constexpr auto CaseName = [](const auto& info) {
  std::string name = info.param.what;
  for (char& c : name) c = c == ' ' ? '_' : c;
  return name;
};

constexpr nanoseconds kEpoch{1'000'000'000};
constexpr nanoseconds kPeriod{14'268'123};  // 800 * 449 / 25.175 MHz, rounded down

TEST(RetraceStartTest, FollowsTheDotClockExactlyWithoutDrift) {
  EXPECT_EQ(RetraceStart(0), nanoseconds{0});
  EXPECT_EQ(RetraceStart(1), kPeriod);
  // 125875 refreshes take exactly 1796 s, and whole cycles add up exactly.
  EXPECT_EQ(RetraceStart(125'875), nanoseconds{1'796'000'000'000});
  EXPECT_EQ(RetraceStart(10 * 125'875 + 1), 10 * nanoseconds{1'796'000'000'000} + kPeriod);
  // 70.086 Hz: one second holds 70 refreshes and a bit.
  EXPECT_LT(RetraceStart(70), nanoseconds{1'000'000'000});
  EXPECT_GT(RetraceStart(71), nanoseconds{1'000'000'000});
  // A century of refreshes stays inside 64 bits and in order.
  const std::int64_t far = std::int64_t{100} * 365 * 24 * 3600 * 71;
  EXPECT_LT(RetraceStart(far), RetraceStart(far + 1));
}

// When the wait starts, as time since the clock was made, and the retrace it returns at.
struct EntryCase {
  const char* what;
  nanoseconds entry;
  std::int64_t retrace;
};

class RetraceEntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(RetraceEntryTest, ReturnsAtTheStartOfTheNextRetrace) {
  SteppedTime time(kEpoch);
  RetraceClock clock(time);
  time.Advance(GetParam().entry);
  clock.WaitRetrace();
  EXPECT_EQ(time.Now(), kEpoch + RetraceStart(GetParam().retrace));
  EXPECT_EQ(clock.LastRetrace(), GetParam().retrace);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RetraceEntryTest,
    testing::Values(EntryCase{"at the start of a retrace", nanoseconds{0}, 1},
                    EntryCase{"inside a retrace", nanoseconds{40'000}, 1},
                    EntryCase{"between retraces", nanoseconds{5'000'000}, 1},
                    EntryCase{"just before a retrace", kPeriod - nanoseconds{1}, 1},
                    EntryCase{"exactly at a later retrace", kPeriod, 2},
                    EntryCase{"a second later", nanoseconds{1'000'000'000}, 71}),
    CaseName);

TEST(RetraceClockTest, SleepsUntilTheDeadlineEvenWhenWokenEarly) {
  SteppedTime time(kEpoch);
  time.early = nanoseconds{3'000'000};
  RetraceClock clock(time);
  clock.WaitRetrace();
  EXPECT_EQ(time.Now(), kEpoch + kPeriod);
  // Each sleep aims at the same retrace start; there is no busy polling in between.
  ASSERT_EQ(time.deadlines.size(), 2u);
  EXPECT_EQ(time.deadlines[0], kEpoch + kPeriod);
  EXPECT_EQ(time.deadlines[1], kEpoch + kPeriod);
}

TEST(RetraceClockTest, KeepsThePaceOnAbsoluteDeadlinesWhenWakingLate) {
  SteppedTime time(kEpoch);
  time.late = nanoseconds{700'000};
  RetraceClock clock(time);
  for (int frame = 1; frame <= 1000; ++frame) {
    clock.WaitRetrace();
    time.Advance(nanoseconds{9'000'000});  // drawing the frame
    ASSERT_EQ(time.deadlines.back(), kEpoch + RetraceStart(frame)) << "frame " << frame;
  }
  EXPECT_EQ(clock.RetracesWaited(), 1000);
  EXPECT_EQ(clock.RetracesMissed(), 0);
}

TEST(RetraceClockTest, CountsRetracesThatPassWhileTheProgramIsBusy) {
  SteppedTime time(kEpoch);
  RetraceClock clock(time);
  clock.WaitRetrace();            // retrace 1
  time.Advance(kPeriod * 5 / 2);  // a long frame: retraces 2 and 3 pass
  clock.WaitRetrace();            // retrace 4
  time.Advance(kPeriod / 2);
  clock.WaitRetrace();  // retrace 5
  EXPECT_EQ(clock.LastRetrace(), 5);
  EXPECT_EQ(clock.RetracesMissed(), 2);
  EXPECT_EQ(clock.RetracesWaited(), 3);
}

TEST(RetraceClockTest, AFirstRetraceAheadComesFirstThenThePaceAsEver) {
  SteppedTime time(kEpoch);
  constexpr nanoseconds kAhead{1'000'000};
  RetraceClock clock(time, kAhead);
  EXPECT_FALSE(clock.InRetrace(kEpoch));
  clock.WaitRetrace();
  EXPECT_EQ(time.Now(), kEpoch + kAhead);
  EXPECT_EQ(clock.LastRetrace(), 0);
  clock.WaitRetrace();
  EXPECT_EQ(time.Now(), kEpoch + kAhead + kPeriod);
  EXPECT_EQ(clock.RetracesMissed(), 0);
}

TEST(RetraceClockTest, TakingCountsTheRetracesBegunSinceTheLastWaitWithoutSleeping) {
  SteppedTime time(kEpoch);
  RetraceClock clock(time);
  clock.WaitRetrace();  // retrace 1
  time.Advance(kPeriod * 7 / 2);
  EXPECT_EQ(clock.TakeRetracesBegun(10), 3);  // retraces 2, 3 and 4
  EXPECT_EQ(clock.LastRetrace(), 4);
  EXPECT_EQ(clock.TakeRetracesBegun(10), 0);
  time.Advance(kPeriod * 3);
  EXPECT_EQ(clock.TakeRetracesBegun(2), 2);  // of retraces 5 to 7; one is missed
  EXPECT_EQ(clock.RetracesMissed(), 1);
  EXPECT_EQ(clock.RetracesWaited(), 6);
  EXPECT_EQ(time.deadlines.size(), 1u);
}

// How a sleep through several retraces ends, and what it takes.
struct SeveralCase {
  const char* what;
  nanoseconds woken_before_deadline;  // 0: at the deadline; negative: that much late
  std::int64_t taken;
  std::int64_t last_retrace;
  std::int64_t missed;
};

class WaitRetracesTest : public testing::TestWithParam<SeveralCase> {};

TEST_P(WaitRetracesTest, SleepsOnceThroughThemAndTakesThoseBegunWhenItWakes) {
  SteppedTime time(kEpoch);
  RetraceClock clock(time);
  clock.WaitRetrace();  // retrace 1
  time.early = GetParam().woken_before_deadline > nanoseconds{0} ? GetParam().woken_before_deadline
                                                                 : nanoseconds{0};
  time.late = GetParam().woken_before_deadline < nanoseconds{0} ? -GetParam().woken_before_deadline
                                                                : nanoseconds{0};
  EXPECT_EQ(clock.WaitRetraces(7), GetParam().taken);
  EXPECT_EQ(time.deadlines[1], kEpoch + RetraceStart(8));
  EXPECT_EQ(clock.LastRetrace(), GetParam().last_retrace);
  EXPECT_EQ(clock.RetracesMissed(), GetParam().missed);
  EXPECT_EQ(clock.RetracesWaited(), 1 + GetParam().taken);
  // A wait that returns without a retrace begun would let frames run early.
  EXPECT_GE(time.Now(), kEpoch + RetraceStart(clock.LastRetrace()));
}

INSTANTIATE_TEST_SUITE_P(
    Wakes, WaitRetracesTest,
    testing::Values(SeveralCase{"at the deadline", nanoseconds{0}, 7, 8, 0},
                    // Woken by an event halfway between retraces 4 and 5.
                    SeveralCase{"by an event after some", kPeriod * 7 / 2, 3, 4, 0},
                    // Woken before retrace 2: it waits for that one.
                    SeveralCase{"by an event before any", kPeriod * 13 / 2, 1, 2, 0},
                    // A stopped process: retraces 2 to 21 pass, 7 are taken, the clock is at now.
                    SeveralCase{"long after", -kPeriod * 27 / 2, 7, 21, 13}),
    CaseName);

TEST(RetraceClockTest, SeveralRetracesFromTheStartCountFromTheFirstToCome) {
  SteppedTime time(kEpoch);
  RetraceClock clock(time);
  EXPECT_EQ(clock.WaitRetraces(3), 3);  // retraces 1 to 3; retrace 0 began as it was made
  EXPECT_EQ(time.Now(), kEpoch + RetraceStart(3));
  constexpr nanoseconds kAhead{1'000'000};
  SteppedTime ahead_time(kEpoch);
  RetraceClock ahead(ahead_time, kAhead);
  EXPECT_EQ(ahead.WaitRetraces(3), 3);  // retraces 0 to 2
  EXPECT_EQ(ahead_time.Now(), kEpoch + kAhead + RetraceStart(2));
}

TEST(RetraceClockTest, StatusBitIsSetForTwoLinesFromEachRetraceStart) {
  SteppedTime time(kEpoch);
  const RetraceClock clock(time);
  const nanoseconds two_lines{63'555};  // 2 * 800 / 25.175 MHz
  for (const std::int64_t retrace : {0, 1, 70, 125'875}) {
    const nanoseconds start = kEpoch + RetraceStart(retrace);
    EXPECT_TRUE(clock.InRetrace(start)) << retrace;
    EXPECT_TRUE(clock.InRetrace(start + two_lines)) << retrace;
    EXPECT_FALSE(clock.InRetrace(start + two_lines + nanoseconds{1})) << retrace;
    EXPECT_FALSE(clock.InRetrace(start - nanoseconds{1})) << retrace;
  }
  EXPECT_FALSE(clock.InRetrace(kEpoch - nanoseconds{1}));
}

}  // namespace
}  // namespace wire
