/*
 * Turns a key's name and Ctrl state into its special action, and an action into the words that
 * describe it. One constant table serves the lookup and is also handed out whole, so a row added
 * there reaches both. The wording comes from a separate switch, which a new action needs as well.
 */
#include "platform/dos/machine_keys.h"

#include <algorithm>
#include <array>

namespace wire {
namespace {

constexpr std::array kPresses = {
    MachineKeyPress{"Pause", "Pause", false, MachineKey::kPause},
    MachineKeyPress{"Ctrl-Num Lock", "NumLock", true, MachineKey::kPause},
    MachineKeyPress{"Print Screen", "PrintScreen", false, MachineKey::kPrintScreen},
    MachineKeyPress{"Scroll Lock", "ScrollLock", false, MachineKey::kScrollLock},
    MachineKeyPress{"Ctrl-C", "c", true, MachineKey::kBreak},
    // Ctrl-Break arrives as "Cancel" in browsers, and as Ctrl with "Pause" elsewhere.
    MachineKeyPress{"Ctrl-Break", "Pause", true, MachineKey::kBreak, "Cancel"},
};

// The empty test keeps a row's unset `also` from matching an empty key name, which would otherwise
// turn ("", false) into kPause.
bool SameName(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  // std::equal rather than the ranges one, which the page's C++ library lacks.
  return !a.empty() && std::equal(a.begin(), a.end(), b.begin(), b.end(),
                                  [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::span<const MachineKeyPress> MachineKeyPresses() {
  return kPresses;
}

MachineKey MachineKeyOf(std::string_view key, bool ctrl) {
  for (const MachineKeyPress& press : kPresses) {
    // Ctrl must agree exactly: "Pause" alone gives kPause but with Ctrl gives kBreak, and "c"
    // without Ctrl matches no row.
    if (press.ctrl == ctrl && (SameName(press.key, key) || SameName(press.also, key))) {
      return press.action;
    }
  }
  return MachineKey::kNone;
}

std::string_view EffectOf(MachineKey action) {
  switch (action) {
    case MachineKey::kPause:
      return "freeze it until the next key, which goes no further";
    case MachineKey::kPrintScreen:
      return "saves the picture shown as wiredemo-frame-N.png in your pictures folder "
             "(XDG_PICTURES_DIR, else home)";
    case MachineKey::kScrollLock:
      return "switches between smooth, hard and square pixels";
    case MachineKey::kBreak:
      return "end it with exit code 255";
    case MachineKey::kNone:
      break;
  }
  // Reached for kNone, an ordinary key.
  return "ends it with exit code 0";
}

}  // namespace wire
