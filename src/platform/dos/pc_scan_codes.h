#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace wire {

// The scan codes that the PC keyboard service gives after a 0 for an extended key, whichever
// host's keyboard they come from.
namespace scan_code {

inline constexpr std::uint8_t kShiftTab = 0x0F;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPageUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kKeypadCentre = 0x4C;  // the keypad's 5 with Num Lock off
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPageDown = 0x51;
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;

// F1 to F12.
constexpr std::uint8_t FunctionKey(int number) {
  return static_cast<std::uint8_t>(number <= 10 ? 0x3B + number - 1 : 0x85 + number - 11);
}

// Alt with a letter, 'a' to 'z'.
constexpr std::uint8_t AltLetter(char lower) {
  constexpr std::array<std::uint8_t, 26> kLetters = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  return kLetters[static_cast<std::size_t>(lower - 'a')];
}

// Alt with a digit of the top row.
constexpr std::uint8_t AltDigit(char digit) {
  return digit == '0' ? 0x81 : static_cast<std::uint8_t>(0x78 + (digit - '1'));
}

}  // namespace scan_code
}  // namespace wire
