/*
 * Checks that the key buffer hands characters back in the order they were pushed, and that a noted
 * break counts as a waiting key yet makes TakeKey end the process.
 */
#include "platform/dos/key_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace wire {
namespace {

// Stops at nullopt, not at a zero character, so the 0 that leads an extended key stays in the
// result.
std::vector<int> TakeAll(KeyBuffer& keys) {
  std::vector<int> taken;
  while (const auto character = keys.Take()) taken.push_back(*character);
  return taken;
}

TEST(KeyBufferTest, GivesCharactersInTypedOrderWithExtendedKeysAsTwo) {
  KeyBuffer keys;
  EXPECT_FALSE(keys.KeyWaiting());
  keys.PushCharacter('a');
  keys.PushExtended(0x4B);  // Left
  keys.PushCharacter('\r');
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_EQ(TakeAll(keys), (std::vector<int>{'a', 0, 0x4B, '\r'}));
  EXPECT_FALSE(keys.KeyWaiting());
  EXPECT_EQ(keys.Take(), std::nullopt);
}

TEST(KeyBufferTest, BreakCountsAsWaitingWithoutACharacterAndStays) {
  KeyBuffer keys;
  keys.NoteBreak();
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_TRUE(keys.BreakNoted());
  // Take finds no character and leaves the break noted, so KeyWaiting still holds below.
  EXPECT_EQ(keys.Take(), std::nullopt);
  EXPECT_TRUE(keys.KeyWaiting());
}

TEST(KeyBufferDeathTest, BreakEndsTheProgramWithCode255) {
  EXPECT_EXIT(EndOnBreak(), testing::ExitedWithCode(255), "");
}

TEST(KeyBufferTest, TakeKeyGivesTheOldestCharacterOrZeroWithoutWaiting) {
  KeyBuffer keys;
  keys.PushCharacter('x');
  EXPECT_EQ(keys.TakeKey(), 'x');
  EXPECT_EQ(keys.TakeKey(), 0);
}

TEST(KeyBufferDeathTest, TakeKeyAfterABreakEndsWithCode255EvenWithCharactersWaiting) {
  KeyBuffer keys;
  keys.PushCharacter('y');
  keys.NoteBreak();
  // The exit happens in the death test's child process, so the test run itself goes on.
  EXPECT_EXIT(keys.TakeKey(), testing::ExitedWithCode(255), "");
}

}  // namespace
}  // namespace wire
