# Writes the PNG file IN as the body of wire::WindowIconPng() (platform/present/window_icon.h) to OUT.
#   cmake -DIN=icon-64.png -DOUT=window_icon_png.cpp -P embed_window_icon.cmake
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
       bytes "${bytes}")
file(WRITE "${OUT}" "// Generated at build time from the 64 px icon; see data/CMakeLists.txt.
#include \"platform/present/window_icon.h\"

namespace wire {

namespace {

constexpr std::uint8_t kIconPng[] = {
    ${bytes}};

}  // namespace

std::span<const std::uint8_t> WindowIconPng() {
  return kIconPng;
}

}  // namespace wire
")
