#include "platform/sdl/sdl_keyboard.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/dos/code_page.h"
#include "platform/dos/key_buffer.h"
#include "platform/dos/pc_scan_codes.h"

namespace wire {

namespace {

// One row of a table searched from the top. Two keys may share a scan code: Home and keypad 7 both
// give kHome.
struct ExtendedKey {
  SDL_Keycode key;
  std::uint8_t scan_code;
};

// Keys that exist only as extended keys, and the keypad's keys with Num Lock off.
constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_F1, scan_code::FunctionKey(1)},   {SDLK_F2, scan_code::FunctionKey(2)},
    {SDLK_F3, scan_code::FunctionKey(3)},   {SDLK_F4, scan_code::FunctionKey(4)},
    {SDLK_F5, scan_code::FunctionKey(5)},   {SDLK_F6, scan_code::FunctionKey(6)},
    {SDLK_F7, scan_code::FunctionKey(7)},   {SDLK_F8, scan_code::FunctionKey(8)},
    {SDLK_F9, scan_code::FunctionKey(9)},   {SDLK_F10, scan_code::FunctionKey(10)},
    {SDLK_F11, scan_code::FunctionKey(11)}, {SDLK_F12, scan_code::FunctionKey(12)},
    {SDLK_HOME, scan_code::kHome},          {SDLK_UP, scan_code::kUp},
    {SDLK_PAGEUP, scan_code::kPageUp},      {SDLK_LEFT, scan_code::kLeft},
    {SDLK_RIGHT, scan_code::kRight},        {SDLK_END, scan_code::kEnd},
    {SDLK_DOWN, scan_code::kDown},          {SDLK_PAGEDOWN, scan_code::kPageDown},
    {SDLK_INSERT, scan_code::kInsert},      {SDLK_DELETE, scan_code::kDelete},
    {SDLK_KP_7, scan_code::kHome},          {SDLK_KP_8, scan_code::kUp},
    {SDLK_KP_9, scan_code::kPageUp},        {SDLK_KP_4, scan_code::kLeft},
    {SDLK_KP_5, scan_code::kKeypadCentre},  {SDLK_KP_6, scan_code::kRight},
    {SDLK_KP_1, scan_code::kEnd},           {SDLK_KP_2, scan_code::kDown},
    {SDLK_KP_3, scan_code::kPageDown},      {SDLK_KP_0, scan_code::kInsert},
    {SDLK_KP_PERIOD, scan_code::kDelete},
};

// The US layout's shifted characters for the unshifted ones ' ' to '`'.
constexpr std::string_view kUnshifted = "`1234567890-=[]\\;',./";
// Paired with kUnshifted by position, so both strings must keep the same length and order: '2' is
// at index 2, where this one has '@'.
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";

// Indexed by digit. SDL numbers keypad 0 after keypad 9, so the digit can't be had by subtracting
// SDLK_KP_0.
constexpr SDL_Keycode kKeypadDigits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};

bool IsLetter(SDL_Keycode key) {
  return key >= SDLK_a && key <= SDLK_z;
}

// With Num Lock off, digits and the period give nothing, which lets AddKeystroke take them as
// navigation keys. Enter and the operators give their character either way.
std::optional<std::uint8_t> KeypadCharacter(SDL_Keycode key, bool num_lock) {
  if (num_lock) {
    for (int digit = 0; digit < 10; ++digit) {
      if (kKeypadDigits[digit] == key) return static_cast<std::uint8_t>('0' + digit);
    }
    if (key == SDLK_KP_PERIOD) return '.';
  }
  switch (key) {
    case SDLK_KP_ENTER:
      return '\r';
    case SDLK_KP_PLUS:
      return '+';
    case SDLK_KP_MINUS:
      return '-';
    case SDLK_KP_MULTIPLY:
      return '*';
    case SDLK_KP_DIVIDE:
      return '/';
    default:
      return std::nullopt;
  }
}

// Alt is tested first, and either Alt key counts. An Alt press on something other than a letter or
// digit falls through to the table, so Alt-F1 gives the same code as F1.
std::optional<std::uint8_t> ExtendedScanCode(SDL_Keycode key, std::uint16_t mod) {
  if ((mod & KMOD_ALT) != 0) {
    if (IsLetter(key)) return scan_code::AltLetter(static_cast<char>(key));
    if (key >= SDLK_0 && key <= SDLK_9) return scan_code::AltDigit(static_cast<char>(key));
  }
  if (key == SDLK_TAB && (mod & KMOD_SHIFT) != 0) return scan_code::kShiftTab;
  for (const ExtendedKey& extended : kExtendedKeys) {
    if (extended.key == key) return extended.scan_code;
  }
  return std::nullopt;
}

// A letter of the Latin-1 range in upper case: a-grave to thorn, but for the division sign.
char32_t LatinUpper(char32_t c) {
  // Upper case lies 0x20 lower: 0xE4 becomes 0xC4. 0xFF is left out because its capital is outside
  // Latin-1.
  return c >= 0xE0 && c <= 0xFE && c != 0xF7 ? c - 0x20 : c;
}

// A key of a national layout (ä, é, ß, ø...): its character in code page 437, in upper case
// with Shift or Caps Lock, and where the code page lacks it, a '?' all the same, so that every
// key still ends the demo.
std::optional<std::uint8_t> NationalCharacter(SDL_Keycode key, std::uint16_t mod) {
  if ((key & SDLK_SCANCODE_MASK) != 0) return std::nullopt;  // a key without a character
  // Shift and Caps Lock together cancel out, giving lower case.
  const bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
  const auto c = static_cast<char32_t>(key);
  return Cp437FromUnicode(upper ? LatinUpper(c) : c).value_or('?');
}

// Delete (0x7F) would pass the first test, but AddKeystroke has already taken it as an extended
// key.
std::optional<std::uint8_t> PrintableCharacter(SDL_Keycode key, std::uint16_t mod) {
  if (key > 0x7E) return NationalCharacter(key, mod);
  if (key < 0x20) return std::nullopt;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  if (IsLetter(key)) {
    // Ctrl-A gives 1 and Ctrl-Z 26, whatever Shift and Caps Lock say. Ctrl-C does not get this far
    // from AddKeystroke, which notes it as a break.
    if ((mod & KMOD_CTRL) != 0) return static_cast<std::uint8_t>(key - SDLK_a + 1);
    const bool upper = shift != ((mod & KMOD_CAPS) != 0);
    return static_cast<std::uint8_t>(upper ? key - 'a' + 'A' : key);
  }
  // Caps Lock has no effect here. A character missing from kUnshifted, such as the space, stays as
  // it is under Shift.
  if (shift) {
    const std::size_t at = kUnshifted.find(static_cast<char>(key));
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(kShifted[at]);
  }
  return static_cast<std::uint8_t>(key);
}

// These codes need their own step because PrintableCharacter refuses values below 0x20. Shift-Tab
// has already left as an extended key.
std::optional<std::uint8_t> ControlCharacter(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
      return '\r';
    case SDLK_ESCAPE:
      return 0x1B;
    case SDLK_BACKSPACE:
      return 0x08;
    case SDLK_TAB:
      return '\t';
    default:
      return std::nullopt;
  }
}

}  // namespace

MachineKey MachineKeyOf(const SDL_Keysym& key) {
  // SDL names these keys as a web page does, but for case ("Numlock", "PrintScreen").
  return wire::MachineKeyOf(SDL_GetKeyName(key.sym), (key.mod & KMOD_CTRL) != 0);
}

void AddKeystroke(const SDL_Keysym& key, KeyBuffer& keys) {
  const SDL_Keycode code = key.sym;
  const std::uint16_t mod = key.mod;
  if (MachineKeyOf(key) == MachineKey::kBreak) {
    keys.NoteBreak();
    return;
  }
  if (const auto scan_code = ExtendedScanCode(code, mod)) {
    // The keypad's navigation keys are extended only with Num Lock off.
    if (!KeypadCharacter(code, (mod & KMOD_NUM) != 0)) {
      keys.PushExtended(*scan_code);
      return;
    }
  }
  if (const auto character = KeypadCharacter(code, (mod & KMOD_NUM) != 0)) {
    keys.PushCharacter(*character);
  } else if (const auto control = ControlCharacter(code)) {
    keys.PushCharacter(*control);
  } else if (const auto printable = PrintableCharacter(code, mod)) {
    keys.PushCharacter(*printable);
  }
}

}  // namespace wire
