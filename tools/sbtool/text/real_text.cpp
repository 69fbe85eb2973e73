#include "sbtool/text/real_text.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "model/field_conversion.h"
#include "sbtool/text/double_chars.h"

namespace sbtool {
namespace {

// "1.5e+07" -> "1.5E7", "2e-05" -> "2E-5": the loader needs neither the plus nor the zeros.
std::string ShortExponent(std::string text) {
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  text[e] = 'E';
  std::size_t digits = e + 1;
  if (text[digits] == '+') {
    text.erase(digits, 1);
  } else if (text[digits] == '-') {
    ++digits;
  }
  while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
  return text;
}

// "0.25" -> ".25", "-0.25" -> "-.25".
std::string NoLeadingZero(std::string text) {
  const std::size_t zero = text.starts_with('-') ? 1 : 0;
  if (text.compare(zero, 2, "0.") == 0 && text.size() > zero + 2) text.erase(zero, 1);
  return text;
}

std::string Written(wire::Real value, std::chars_format format, std::optional<int> precision) {
  const std::string written = DoubleChars(value, format, precision);
  return format == std::chars_format::fixed ? NoLeadingZero(written) : ShortExponent(written);
}

// The text with the most digits in `format` that fits `width`, if any. A fixed text has at
// most width - 1 decimals (".123456"), one with an exponent at most width - 4 ("1.234E5").
std::optional<std::string> Widest(wire::Real value, std::chars_format format, std::size_t width) {
  const int most = static_cast<int>(width) - (format == std::chars_format::fixed ? 1 : 4);
  for (int digits = most; digits >= 0; --digits) {
    std::string text = Written(value, format, digits);
    if (text.size() <= width) return text;
  }
  return std::nullopt;
}

}  // namespace

RealText NearestRealText(wire::Real value, std::size_t width) {
  std::optional<RealText> best;
  const auto consider = [&](const std::optional<std::string>& text) {
    if (!text || text->size() > width) return;
    const wire::RealField read = wire::ConvertReal(*text);
    if (read.Failed()) return;
    const wire::Real change = std::fabs(read.value - value);
    const wire::Real best_change = best ? std::fabs(best->value - value) : HUGE_VAL;
    if (change < best_change || (change == best_change && text->size() < best->text.size()))
      best = RealText{*text, read.value};
  };
  // The shortest texts that read back exactly; where neither fits, the nearest that do.
  consider(Written(value, std::chars_format::fixed, std::nullopt));
  consider(Written(value, std::chars_format::scientific, std::nullopt));
  if (best && best->value == value) return *best;
  if (std::fabs(value) < std::pow(10.0, static_cast<double>(width))) {
    const std::optional<std::string> fixed = Widest(value, std::chars_format::fixed, width);
    consider(fixed);
    // From 1 up, a fixed text that fits has more significant digits than one with an exponent.
    if (fixed && fixed->find('.') != std::string::npos && std::fabs(value) >= 1) return *best;
  }
  consider(Widest(value, std::chars_format::scientific, width));
  return best.value_or(RealText{"0", 0});
}

}  // namespace sbtool
