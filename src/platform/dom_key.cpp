#include "platform/dom_key.h"

#include <cstdint>
#include <optional>

#include "platform/code_page.h"
#include "platform/key_buffer.h"

namespace wire {

namespace {

struct NamedKey {
  std::string_view key;
  std::uint8_t code;
};

// Keys that exist only as extended keys. With Num Lock off the keypad's keys arrive under
// these names too ("Clear" is its 5).
constexpr NamedKey kExtendedKeys[] = {
    {"F1", 0x3B},       {"F2", 0x3C},         {"F3", 0x3D},     {"F4", 0x3E},
    {"F5", 0x3F},       {"F6", 0x40},         {"F7", 0x41},     {"F8", 0x42},
    {"F9", 0x43},       {"F10", 0x44},        {"F11", 0x85},    {"F12", 0x86},
    {"Home", 0x47},     {"ArrowUp", 0x48},    {"PageUp", 0x49}, {"ArrowLeft", 0x4B},
    {"Clear", 0x4C},    {"ArrowRight", 0x4D}, {"End", 0x4F},    {"ArrowDown", 0x50},
    {"PageDown", 0x51}, {"Insert", 0x52},     {"Delete", 0x53},
};

constexpr NamedKey kControlKeys[] = {
    {"Enter", '\r'},
    {"Escape", 0x1B},
    {"Backspace", 0x08},
    {"Tab", '\t'},
};

// Scan codes of the letter keys, 'a' to 'z', for Alt with a letter.
constexpr std::uint8_t kLetterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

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

bool IsBreak(const DomKeyPress& press) {
  if (!press.ctrl) return false;
  // Ctrl-Break arrives as "Cancel" in browsers, and as "Pause" in some.
  return press.key == "c" || press.key == "C" || press.key == "Cancel" || press.key == "Pause";
}

std::optional<std::uint8_t> AltScanCode(char32_t c) {
  const char lower = AsciiLower(c);
  if (lower >= 'a' && lower <= 'z') return kLetterScanCodes[lower - 'a'];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(0x78 + (c - '1'));
  if (c == '0') return 0x81;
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
  if (IsBreak(press)) {
    keys.NoteBreak();
    return true;
  }
  if (press.key == "Tab" && press.shift) {
    keys.PushExtended(0x0F);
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
