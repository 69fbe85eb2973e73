/*
 * Finds the text of at most `width` characters that reads back nearest to a value. It prints the
 * value in fixed and exponent form at 16 down to 0 decimals, shortens each text and judges it by
 * what ConvertReal makes of it, not by the digits printed.
 */
#include "sbtool/real_text.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "model/field_conversion.h"

namespace sbtool {
namespace {

constexpr int kMaxDigits = 16;

// "1.5E+07" -> "1.5E7", "2E-05" -> "2E-5": the loader needs neither the plus nor the zeros.
std::string ShortExponent(std::string text) {
  const std::size_t e = text.find('E');
  if (e == std::string::npos) return text;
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

std::string Printed(const char* format, int precision, wire::Real value) {
  char text[96];
  std::snprintf(text, sizeof text, format, precision, value);
  return text;
}

}  // namespace

RealText NearestRealText(wire::Real value, std::size_t width) {
  std::optional<RealText> best;
  // An equal change replaces the best only with a shorter text. For 0.5 in 8 columns, ".5000000"
  // fits first and gives way step by step to ".5"; "0" is then shorter but farther off.
  const auto consider = [&](const std::string& text) {
    if (text.size() > width) return;
    const wire::RealField read = wire::ConvertReal(text);
    if (read.Failed()) return;
    const wire::Real change = std::fabs(read.value - value);
    const wire::Real best_change = best ? std::fabs(best->value - value) : HUGE_VAL;
    if (change < best_change || (change == best_change && text.size() < best->text.size()))
      best = RealText{text, read.value};
  };
  for (int decimals = kMaxDigits; decimals >= 0; --decimals)
    consider(NoLeadingZero(Printed("%.*f", decimals, value)));
  for (int decimals = kMaxDigits; decimals >= 0; --decimals)
    consider(ShortExponent(Printed("%.*E", decimals, value)));
  // Reached without a best when no text fits the width or none can be read back.
  return best.value_or(RealText{"0", 0});
}

}  // namespace sbtool
