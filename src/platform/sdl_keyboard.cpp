#include "platform/sdl_keyboard.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/code_page.h"
#include "platform/key_buffer.h"

namespace wire {

namespace {

struct ExtendedKey {
  SDL_Keycode key;
  std::uint8_t scan_code;
};

// Keys that exist only as extended keys, and the keypad's keys with Num Lock off.
constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_F1, 0x3B},        {SDLK_F2, 0x3C},     {SDLK_F3, 0x3D},     {SDLK_F4, 0x3E},
    {SDLK_F5, 0x3F},        {SDLK_F6, 0x40},     {SDLK_F7, 0x41},     {SDLK_F8, 0x42},
    {SDLK_F9, 0x43},        {SDLK_F10, 0x44},    {SDLK_F11, 0x85},    {SDLK_F12, 0x86},
    {SDLK_HOME, 0x47},      {SDLK_UP, 0x48},     {SDLK_PAGEUP, 0x49}, {SDLK_LEFT, 0x4B},
    {SDLK_RIGHT, 0x4D},     {SDLK_END, 0x4F},    {SDLK_DOWN, 0x50},   {SDLK_PAGEDOWN, 0x51},
    {SDLK_INSERT, 0x52},    {SDLK_DELETE, 0x53}, {SDLK_KP_7, 0x47},   {SDLK_KP_8, 0x48},
    {SDLK_KP_9, 0x49},      {SDLK_KP_4, 0x4B},   {SDLK_KP_5, 0x4C},   {SDLK_KP_6, 0x4D},
    {SDLK_KP_1, 0x4F},      {SDLK_KP_2, 0x50},   {SDLK_KP_3, 0x51},   {SDLK_KP_0, 0x52},
    {SDLK_KP_PERIOD, 0x53},
};

// Scan codes of the letter keys, 'a' to 'z', for Alt with a letter.
constexpr std::uint8_t kLetterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The US layout's shifted characters for the unshifted ones ' ' to '`'.
constexpr std::string_view kUnshifted = "`1234567890-=[]\\;',./";
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";

constexpr SDL_Keycode kKeypadDigits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};

bool IsLetter(SDL_Keycode key) {
  return key >= SDLK_a && key <= SDLK_z;
}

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

std::optional<std::uint8_t> ExtendedScanCode(SDL_Keycode key, std::uint16_t mod) {
  if ((mod & KMOD_ALT) != 0) {
    if (IsLetter(key)) return kLetterScanCodes[key - SDLK_a];
    if (key >= SDLK_1 && key <= SDLK_9) return static_cast<std::uint8_t>(0x78 + (key - SDLK_1));
    if (key == SDLK_0) return 0x81;
  }
  if (key == SDLK_TAB && (mod & KMOD_SHIFT) != 0) return 0x0F;
  for (const ExtendedKey& extended : kExtendedKeys) {
    if (extended.key == key) return extended.scan_code;
  }
  return std::nullopt;
}

// A letter of the Latin-1 range in upper case: a-grave to thorn, but for the division sign.
char32_t LatinUpper(char32_t c) {
  return c >= 0xE0 && c <= 0xFE && c != 0xF7 ? c - 0x20 : c;
}

// A key of a national layout (ä, é, ß, ø...): its character in code page 437, in upper case
// with Shift or Caps Lock, and where the code page lacks it, a '?' all the same, so that every
// key still ends the demo.
std::optional<std::uint8_t> NationalCharacter(SDL_Keycode key, std::uint16_t mod) {
  if ((key & SDLK_SCANCODE_MASK) != 0) return std::nullopt;  // a key without a character
  const bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
  const auto c = static_cast<char32_t>(key);
  return Cp437FromUnicode(upper ? LatinUpper(c) : c).value_or('?');
}

std::optional<std::uint8_t> PrintableCharacter(SDL_Keycode key, std::uint16_t mod) {
  if (key > 0x7E) return NationalCharacter(key, mod);
  if (key < 0x20) return std::nullopt;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  if (IsLetter(key)) {
    if ((mod & KMOD_CTRL) != 0) return static_cast<std::uint8_t>(key - SDLK_a + 1);
    const bool upper = shift != ((mod & KMOD_CAPS) != 0);
    return static_cast<std::uint8_t>(upper ? key - 'a' + 'A' : key);
  }
  if (shift) {
    const std::size_t at = kUnshifted.find(static_cast<char>(key));
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(kShifted[at]);
  }
  return static_cast<std::uint8_t>(key);
}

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

bool IsBreak(SDL_Keycode key, std::uint16_t mod) {
  return (mod & KMOD_CTRL) != 0 && (key == SDLK_c || key == SDLK_PAUSE);
}

}  // namespace

void AddKeystroke(const SDL_Keysym& key, KeyBuffer& keys) {
  const SDL_Keycode code = key.sym;
  const std::uint16_t mod = key.mod;
  if (IsBreak(code, mod)) {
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
