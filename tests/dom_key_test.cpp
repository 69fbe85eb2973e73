#include "platform/web/dom_key.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/key_buffer.h"
#include "platform/dos/machine_keys.h"

namespace wire {
namespace {

struct KeyCase {
  const char* what;
  // The flags after the key text are Ctrl, Alt and Shift in that order, as the rows use them:
  // {"x", false, true} is Alt+X.
  DomKeyPress press;
  std::vector<int> characters;  // what the keyboard buffer then holds
  bool is_break = false;
};

// Expected characters from the PC keyboard service's tables: 0 then the scan code for an
// extended key, control codes for Ctrl with a letter.
const KeyCase kKeyCases[] = {
    {"a letter", {"a"}, {'a'}},
    {"a shifted letter", {"A", false, false, true}, {'A'}},
    {"a digit", {"7"}, {'7'}},
    {"a space", {" "}, {' '}},
    {"Enter", {"Enter"}, {'\r'}},
    {"Escape", {"Escape"}, {0x1B}},
    {"Backspace", {"Backspace"}, {0x08}},
    {"Tab", {"Tab"}, {'\t'}},
    {"Shift+Tab", {"Tab", false, false, true}, {0, 0x0F}},
    {"Ctrl+A", {"a", true}, {0x01}},
    {"Ctrl+Z", {"Z", true, false, true}, {0x1A}},
    {"Alt+X", {"x", false, true}, {0, 0x2D}},
    {"Alt+1", {"1", false, true}, {0, 0x78}},
    {"Alt+0", {"0", false, true}, {0, 0x81}},
    {"F1", {"F1"}, {0, 0x3B}},
    {"F12", {"F12"}, {0, 0x86}},
    {"ArrowLeft", {"ArrowLeft"}, {0, 0x4B}},
    {"Delete", {"Delete"}, {0, 0x53}},
    {"keypad 5 without Num Lock", {"Clear"}, {0, 0x4C}},
    {"a letter of code page 437", {"\xC3\xA4"}, {0x84}},    // a umlaut
    {"a capital of code page 437", {"\xC3\x84"}, {0x8E}},   // A umlaut
    {"a letter code page 437 lacks", {"\xC3\xB5"}, {'?'}},  // o tilde
    {"a character beyond 16 bits", {"\xF0\x9D\x90\x80"}, {'?'}},
    {"Ctrl+C", {"c", true}, {}, true},
    {"Ctrl+Shift+C", {"C", true, false, true}, {}, true},
    {"Ctrl+Break", {"Cancel", true}, {}, true},
    {"Ctrl+Pause", {"Pause", true}, {}, true},
};

TEST(DomKeyTest, KeysGiveThePcKeyboardsCharacters) {
  for (const KeyCase& c : kKeyCases) {
    KeyBuffer keys;
    EXPECT_TRUE(AddDomKeystroke(c.press, keys)) << c.what;
    EXPECT_EQ(keys.BreakNoted(), c.is_break) << c.what;
    // Asked before the loop below empties the buffer. A break must report a waiting key too,
    // though Take then yields no character for it.
    EXPECT_TRUE(keys.KeyWaiting()) << c.what;
    // The loop ends on an absent value, not on a zero one, so F1 comes out whole as 0, 0x3B.
    std::vector<int> taken;
    while (const auto character = keys.Take()) taken.push_back(*character);
    EXPECT_EQ(taken, c.characters) << c.what;
  }
}

// The page takes every press of the one table of keys the PC kept to itself as no keystroke,
// and its breaks as the break, under each name a browser gives.
TEST(DomKeyTest, MachineKeysOfTheTableAreNoKeystrokeAndBreaksAreTheBreak) {
  for (const MachineKeyPress& press : MachineKeyPresses()) {
    for (const std::string_view name : {press.key, press.also}) {
      if (name.empty()) continue;
      KeyBuffer keys;
      const bool is_break = press.action == MachineKey::kBreak;
      EXPECT_EQ(AddDomKeystroke({name, press.ctrl}, keys), is_break) << press.label;
      EXPECT_EQ(keys.BreakNoted(), is_break) << press.label;
    }
  }
}

TEST(DomKeyTest, ModifiersLockAndDeadKeysGiveNoKeystroke) {
  for (const char* key : {"Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock", "NumLock",
                          "ScrollLock", "Dead", "Unidentified", "AudioVolumeUp", "Pause", ""}) {
    KeyBuffer keys;
    EXPECT_FALSE(AddDomKeystroke({key}, keys)) << key;
    EXPECT_FALSE(keys.KeyWaiting()) << key;
  }
}

}  // namespace
}  // namespace wire
