/*
 * Hands each text to std::from_chars and to StrtodFromChars and demands the same error code, the
 * same stopping point and the same value. The texts cover ordinary numbers, both ends of the
 * double range, and input that is incomplete or not a number.
 */
#include "platform/float_from_chars.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wire {
namespace {

// The browser's stand-in must agree with the desktop's std::from_chars on everything the
// field conversion hands it: digits with a point and an exponent, near both ends of the range.
TEST(FloatFromCharsTest, StrtodAgreesWithFromChars) {
  for (const std::string_view text : {"0e0",
                                      "1.5e0",
                                      "0.1e1",
                                      "123456789012345678901234567890e-10",
                                      "1.7014118346046923e38",
                                      "1e308",
                                      "1.7976931348623157e308",
                                      "1.8e308",
                                      "1e400",
                                      "2.938735877055719e-39",
                                      "4.9e-324",
                                      "1e-330",
                                      "1e-400",
                                      "2.2250738585072014e-308",
                                      "9007199254740993e0",
                                      ".5e0",
                                      "5.e0",
                                      "1e",
                                      "e5",
                                      "-",
                                      "x",
                                      "1.5e0tail"}) {
    // Both outputs start at the same value that no text yields. std::from_chars leaves its output
    // alone on an error, so for "1e400" or "x" the other function must leave -1 in place too.
    double expected = -1;
    double actual = -1;
    const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto got = StrtodFromChars(text.data(), text.data() + text.size(), actual);
    EXPECT_EQ(got.ec, want.ec) << text;
    // Shows how much was consumed: "1.5e0tail" stops at 5, and "1e" at 1, because an exponent
    // without digits is not part of the number.
    EXPECT_EQ(got.ptr - text.data(), want.ptr - text.data()) << text;
    EXPECT_EQ(actual, expected) << text;
  }
}

}  // namespace
}  // namespace wire
