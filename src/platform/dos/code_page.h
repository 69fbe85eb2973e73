#pragma once

#include <cstdint>
#include <optional>

namespace wire {

// The character of code page 437, the PC's own, that shows `c`: ASCII as itself, the
// accented letters, symbols and box drawing of the upper half, and the two symbols of the
// lower half a keyboard can type (pilcrow and section sign). Nothing where the code page has
// no such character.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t c);

}  // namespace wire
