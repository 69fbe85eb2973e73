#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sbtool {

// The parts joined into one message. (Chains of operator+ on strings trip a false
// -Wrestrict warning in GCC 12.)
inline std::string Message(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view part : parts) text += part;
  return text;
}

// "1 point", "2 points": `n` and an English noun that takes an s in the plural.
inline std::string Count(std::size_t n, std::string_view noun) {
  return Message({std::to_string(n), " ", noun, n == 1 ? "" : "s"});
}

// Appends `text` from a model file, fit to print: bytes outside printable ASCII become \xNN.
inline void AppendPrintable(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t plain = 0;  // the start of the run of bytes printed as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) continue;
    out.append(text.substr(plain, i - plain));
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
    plain = i + 1;
  }
  out.append(text.substr(plain));
}

// `text` from a model file, fit to print.
inline std::string Printable(std::string_view text) {
  std::string out;
  AppendPrintable(out, text);
  return out;
}

}  // namespace sbtool
