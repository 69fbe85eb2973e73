#include "platform/web/dom_key.h"

#include <cstdint>
#include <optional>

#include "platform/dos/code_page.h"
#include "platform/dos/key_buffer.h"
#include "platform/dos/machine_keys.h"
#include "platform/dos/pc_scan_codes.h"

namespace wire {

namespace {

struct NamedKey {
  std::string_view key;
  std::uint8_t code;
};

// Keys that exist only as extended keys. With Num Lock off the keypad's keys arrive under
// these names too ("Clear" is its 5).
constexpr NamedKey kExtendedKeys[] = {
    {"F1", scan_code::FunctionKey(1)},
    {"F2", scan_code::FunctionKey(2)},
    {"F3", scan_code::FunctionKey(3)},
    {"F4", scan_code::FunctionKey(4)},
    {"F5", scan_code::FunctionKey(5)},
    {"F6", scan_code::FunctionKey(6)},
    {"F7", scan_code::FunctionKey(7)},
    {"F8", scan_code::FunctionKey(8)},
    {"F9", scan_code::FunctionKey(9)},
    {"F10", scan_code::FunctionKey(10)},
    {"F11", scan_code::FunctionKey(11)},
    {"F12", scan_code::FunctionKey(12)},
    {"Home", scan_code::kHome},
    {"ArrowUp", scan_code::kUp},
    {"PageUp", scan_code::kPageUp},
    {"ArrowLeft", scan_code::kLeft},
    {"Clear", scan_code::kKeypadCentre},
    {"ArrowRight", scan_code::kRight},
    {"End", scan_code::kEnd},
    {"ArrowDown", scan_code::kDown},
    {"PageDown", scan_code::kPageDown},
    {"Insert", scan_code::kInsert},
    {"Delete", scan_code::kDelete},
};

constexpr NamedKey kControlKeys[] = {
    {"Enter", '\r'},
    {"Escape", 0x1B},
    {"Backspace", 0x08},
    {"Tab", '\t'},
};

std::optional<std::uint8_t> Lookup(std::string_view key, const auto& table) {
  for (const NamedKey& named : table) {
    if (named.key == key) return named.code;
  }
  return std::nullopt;
}

// The one character `key` spells, if it spells one: a UTF-8 sequence of one code point.
std::optional<char32_t> SingleCharacter(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (key.size() != length) return std::nullopt;
  if (length == 1) return lead;
  char32_t code_point = lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) code_point = (code_point << 6) | (key[i] & 0x3F);
  return code_point;
}

char AsciiLower(char32_t c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

std::optional<std::uint8_t> AltScanCode(char32_t c) {
  const char lower = AsciiLower(c);
  if (lower >= 'a' && lower <= 'z') return scan_code::AltLetter(lower);
  if (c >= '0' && c <= '9') return scan_code::AltDigit(static_cast<char>(c));
  return std::nullopt;
}

// A letter of a national layout (the browser has applied Shift and Caps Lock already) is its
// character in code page 437, as on the desktop, and a '?' where the code page lacks it, so
// that every key still ends the demo.
std::uint8_t Character(char32_t c, bool ctrl) {
  if (c >= 0x80) return Cp437FromUnicode(c).value_or('?');
  const char lower = AsciiLower(c);
  if (ctrl && lower >= 'a' && lower <= 'z') return static_cast<std::uint8_t>(lower - 'a' + 1);
  return static_cast<std::uint8_t>(c);
}

}  // namespace

bool AddDomKeystroke(const DomKeyPress& press, KeyBuffer& keys) {
  if (MachineKeyOf(press.key, press.ctrl) == MachineKey::kBreak) {
    keys.NoteBreak();
    return true;
  }
  if (press.key == "Tab" && press.shift) {
    keys.PushExtended(scan_code::kShiftTab);
    return true;
  }
  if (const auto scan_code = Lookup(press.key, kExtendedKeys)) {
    keys.PushExtended(*scan_code);
    return true;
  }
  if (const auto character = Lookup(press.key, kControlKeys)) {
    keys.PushCharacter(*character);
    return true;
  }
  // Every other named key ("Shift", "CapsLock", "Dead", "AudioVolumeUp"...) is one the PC
  // keyboard service gives nothing for.
  const auto c = SingleCharacter(press.key);
  if (!c || *c < 0x20 || *c == 0x7F) return false;
  if (press.alt) {
    if (const auto scan_code = AltScanCode(*c)) {
      keys.PushExtended(*scan_code);
      return true;
    }
  }
  keys.PushCharacter(Character(*c, press.ctrl));
  return true;
}

}  // namespace wire
