#pragma once

#include <cstdint>
#include <span>

namespace wire {

// The window's icon, as the bytes of a 64 x 64 PNG: the installed icon at that size, drawn by
// sbtool at build time and compiled in, so the window shows it wherever the program runs from.
std::span<const std::uint8_t> WindowIconPng();

}  // namespace wire
