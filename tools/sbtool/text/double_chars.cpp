/*
 * Writes doubles as text in two ways: through std::to_chars, and through printf by trying one
 * precision after another until strtod reads the same value back. The Emscripten build sends
 * DoubleChars to the printf way; other builds use to_chars.
 */
#include "sbtool/text/double_chars.h"

#include <cstdio>
#include <cstdlib>

namespace sbtool {

namespace {

std::string Printed(double value, std::chars_format format, int precision) {
  const char* pattern = format == std::chars_format::fixed        ? "%.*f"
                        : format == std::chars_format::scientific ? "%.*e"
                                                                  : "%.*g";
  // The first call only measures; the second writes its closing NUL over the one the string
  // already keeps past its end.
  const int length = std::snprintf(nullptr, 0, pattern, precision, value);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, precision, value);
  return text;
}

}  // namespace

std::string PrintedDoubleChars(double value, std::chars_format format,
                               std::optional<int> precision) {
  if (precision) return Printed(value, format, *precision);
  // A fixed text of a small number needs as many decimals as its leading zeros and more.
  const int most = format == std::chars_format::fixed ? 340 : 17;
  // For 0.25 in fixed form, "0" and "0.2" read back as other numbers and "0.25" is returned. The
  // smallest positive double needs 324 decimals, within the limit of 340. A NaN equals nothing, so
  // it runs through to the last line.
  for (int digits = 0; digits < most; ++digits) {
    std::string text = Printed(value, format, digits);
    if (std::strtod(text.c_str(), nullptr) == value) return text;
  }
  return Printed(value, format, most);
}

std::string PrintedDoubleChars(double value) {
  std::string fixed = PrintedDoubleChars(value, std::chars_format::fixed, std::nullopt);
  std::string scientific = PrintedDoubleChars(value, std::chars_format::scientific, std::nullopt);
  // 100000 becomes "1e+05", but 10000 stays as it is, since "1e+04" is no shorter.
  return scientific.size() < fixed.size() ? scientific : fixed;
}

#if defined(__EMSCRIPTEN__)

std::string DoubleChars(double value, std::chars_format format, std::optional<int> precision) {
  return PrintedDoubleChars(value, format, precision);
}

std::string DoubleChars(double value) {
  return PrintedDoubleChars(value);
}

#else

std::string DoubleChars(double value, std::chars_format format, std::optional<int> precision) {
  char text[400];
  const std::to_chars_result result =
      precision ? std::to_chars(text, text + sizeof text, value, format, *precision)
                : std::to_chars(text, text + sizeof text, value, format);
  // to_chars writes no closing NUL, so the end it returns sets the length.
  return std::string(text, result.ptr);
}

std::string DoubleChars(double value) {
  char text[400];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

#endif

}  // namespace sbtool
