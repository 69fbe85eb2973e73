/*
 * Feeds hand-made SDL key events to the functions that translate them and checks the result on two
 * paths. AddKeystroke puts characters or a break into a KeyBuffer, while MachineKeyOf names the
 * keys that act on the machine itself. No window or event loop is needed, because an SDL_Keysym is
 * filled in directly. Each case uses a fresh buffer, so nothing is carried over from the one
 * before.
 */
#include "platform/sdl/sdl_keyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/key_buffer.h"

namespace wire {
namespace {

struct KeyCase {
  const char* what;
  // For a printable key SDL's key code is its Unicode code point, which is why letters without an
  // SDLK_ name are given as numbers, such as 0xE4.
  SDL_Keycode key;
  std::uint16_t mod;
  // What the buffer hands out in order: nothing for a key that is no keystroke, or two entries for
  // an extended key, a 0 and then its scan code.
  std::vector<int> characters;
};

// Expected characters read off the code page 437 chart.
TEST(SdlKeyboardTest, EveryKeyWithACharacterGivesOneInCodePage437) {
  // Shift and Caps Lock cancel each other, also for letters beyond ASCII: a-umlaut is 0x84 plain,
  // 0x8E with either one and 0x84 again with both.
  const KeyCase cases[] = {
      {"a", SDLK_a, KMOD_NONE, {'a'}},
      {"Shift a", SDLK_a, KMOD_LSHIFT, {'A'}},
      {"German a-umlaut", 0xE4, KMOD_NONE, {0x84}},
      {"Shift a-umlaut", 0xE4, KMOD_RSHIFT, {0x8E}},
      {"Caps Lock a-umlaut", 0xE4, KMOD_CAPS, {0x8E}},
      {"Shift with Caps Lock a-umlaut", 0xE4, KMOD_LSHIFT | KMOD_CAPS, {0x84}},
      {"u-umlaut", 0xFC, KMOD_NONE, {0x81}},
      {"Shift u-umlaut", 0xFC, KMOD_LSHIFT, {0x9A}},
      {"sharp s, with no capital", 0xDF, KMOD_LSHIFT, {0xE1}},
      {"French e-acute", 0xE9, KMOD_NONE, {0x82}},
      {"Shift e-acute", 0xE9, KMOD_LSHIFT, {0x90}},
      {"c-cedilla", 0xE7, KMOD_NONE, {0x87}},
      {"Nordic a-ring", 0xE5, KMOD_NONE, {0x86}},
      {"Spanish n-tilde", 0xF1, KMOD_NONE, {0xA4}},
      {"section sign", 0xA7, KMOD_NONE, {0x15}},
      {"superscript two", 0xB2, KMOD_NONE, {0xFD}},
      // Not in the code page: still a keystroke.
      {"Nordic o-slash", 0xF8, KMOD_NONE, {'?'}},
      {"euro sign", 0x20AC, KMOD_NONE, {'?'}},
      {"Cyrillic ya", 0x044F, KMOD_NONE, {'?'}},
      {"F1", SDLK_F1, KMOD_NONE, {0, 0x3B}},
      {"Alt x", SDLK_x, KMOD_LALT, {0, 0x2D}},
      {"Enter", SDLK_RETURN, KMOD_NONE, {'\r'}},
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, {}},
      {"a key the PC lacks", SDLK_F13, KMOD_NONE, {}},
  };
  for (const KeyCase& c : cases) {
    // The braces zero the other fields, so the translation has just the key code and the modifiers
    // to go by.
    SDL_Keysym key{};
    key.sym = c.key;
    key.mod = c.mod;
    KeyBuffer keys;
    AddKeystroke(key, keys);
    // The buffer is drained until Take gives nothing, so a surplus character fails the comparison
    // as surely as a missing one.
    std::vector<int> taken;
    while (const auto character = keys.Take()) taken.push_back(*character);
    EXPECT_EQ(taken, c.characters) << c.what;
    EXPECT_FALSE(keys.BreakNoted()) << c.what;
  }
}

TEST(SdlKeyboardTest, CtrlCAndCtrlBreakAreABreakWithoutACharacter) {
  for (const SDL_Keycode code : {SDLK_c, SDLK_PAUSE}) {
    SDL_Keysym key{};
    key.sym = code;
    key.mod = KMOD_LCTRL;
    KeyBuffer keys;
    AddKeystroke(key, keys);
    EXPECT_TRUE(keys.BreakNoted()) << code;
    // Ctrl-C must not leave its control character behind as well: the break note is all that
    // remains.
    EXPECT_EQ(keys.Take(), std::nullopt) << code;
  }
}

// The keys the PC kept to itself act on the machine and put nothing in the buffer; Ctrl-Pause
// is Ctrl-Break, and Num Lock alone only changes the keypad.
TEST(SdlKeyboardTest, PausePrintScreenAndScrollLockAreTheMachinesNotTheBuffers) {
  struct MachineCase {
    const char* what;
    SDL_Keycode key;
    std::uint16_t mod;
    MachineKey expected;
  };
  const MachineCase cases[] = {
      {"Pause", SDLK_PAUSE, KMOD_NONE, MachineKey::kPause},
      {"Ctrl-Num Lock", SDLK_NUMLOCKCLEAR, KMOD_RCTRL, MachineKey::kPause},
      {"Ctrl-Pause, a break", SDLK_PAUSE, KMOD_LCTRL, MachineKey::kBreak},
      {"Ctrl-C, a break", SDLK_c, KMOD_RCTRL, MachineKey::kBreak},
      {"C alone", SDLK_c, KMOD_NONE, MachineKey::kNone},
      {"Num Lock alone", SDLK_NUMLOCKCLEAR, KMOD_NONE, MachineKey::kNone},
      {"Print Screen", SDLK_PRINTSCREEN, KMOD_NONE, MachineKey::kPrintScreen},
      {"Scroll Lock", SDLK_SCROLLLOCK, KMOD_NONE, MachineKey::kScrollLock},
      {"a letter", SDLK_a, KMOD_NONE, MachineKey::kNone},
  };
  for (const MachineCase& c : cases) {
    SDL_Keysym key{};
    key.sym = c.key;
    key.mod = c.mod;
    EXPECT_EQ(MachineKeyOf(key), c.expected) << c.what;
    // Keys that are not the machine's include ordinary letters, which do put a character in the
    // buffer, so the checks below do not hold for them.
    if (c.expected == MachineKey::kNone) continue;
    KeyBuffer keys;
    AddKeystroke(key, keys);
    // Holds in both directions: a break key must set the note, and Pause, Print Screen and Scroll
    // Lock must not.
    EXPECT_EQ(keys.BreakNoted(), c.expected == MachineKey::kBreak) << c.what;
    if (c.expected != MachineKey::kBreak) {
      EXPECT_FALSE(keys.KeyWaiting()) << c.what;
    }
  }
}

// The desktop finds every press of the one table of such keys under the name the table gives.
TEST(SdlKeyboardTest, EveryMachineKeyOfTheTableIsKnownByItsName) {
  for (const MachineKeyPress& press : MachineKeyPresses()) {
    SDL_Keysym key{};
    // SDL looks the key up by name, so the names in the table have to be spelled as SDL spells
    // them.
    key.sym = SDL_GetKeyFromName(std::string(press.key).c_str());
    key.mod = press.ctrl ? KMOD_LCTRL : KMOD_NONE;
    // An unknown name gives SDLK_UNKNOWN; stopping here reports the bad name and not a misleading
    // wrong action.
    ASSERT_NE(key.sym, SDLK_UNKNOWN) << press.label;
    EXPECT_EQ(MachineKeyOf(key), press.action) << press.label;
  }
}

}  // namespace
}  // namespace wire
