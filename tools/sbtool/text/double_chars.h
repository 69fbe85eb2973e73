#pragma once

#include <charconv>
#include <optional>
#include <string>

namespace sbtool {

// `value` as std::to_chars writes it in `format`: with `precision` digits, or else (fixed or
// scientific only) the fewest that read back as the same double.
std::string DoubleChars(double value, std::chars_format format,
                        std::optional<int> precision = std::nullopt);

// `value` as std::to_chars writes it with no format: the shortest text that reads back as the
// same double, fixed or with an exponent, whichever is shorter (fixed on a tie).
std::string DoubleChars(double value);

// The same texts through printf, for the browser build, whose C++ library has no floating-point
// to_chars. printf rounds correctly to a given precision, so the first precision whose text
// reads back exactly is the shortest, and its digits are the nearest of that length. Built
// everywhere, so that a test holds it to to_chars.
std::string PrintedDoubleChars(double value, std::chars_format format,
                               std::optional<int> precision);
std::string PrintedDoubleChars(double value);

}  // namespace sbtool
