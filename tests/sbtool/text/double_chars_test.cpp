#include "sbtool/text/double_chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace sbtool {
namespace {

// The browser's studio formats numbers through printf; the desktop through to_chars. Model
// files must come out of both byte for byte alike, for every number a field can hold.
TEST(DoubleCharsTest, PrintfGivesToCharsTextsForFieldValues) {
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> spread(-1e7, 1e7);
  std::uniform_int_distribution<int> digits(0, 9);
  std::vector<double> values = {0,
                                -0.0,
                                1,
                                -1,
                                0.1,
                                0.25,
                                1e-5,
                                123.456,
                                9999999,
                                1.5e7,
                                2.938735877055719e-39,
                                1.7014118346046923e38};
  for (int i = 0; i < 5000; ++i) {
    const double value = spread(random);
    values.push_back(value);
    // Short decimals, as people write them, at every scale a field reaches.
    values.push_back(std::round(value) / std::pow(10.0, digits(random)));
    values.push_back(value * std::pow(10.0, -digits(random) - 20));
  }
  for (const double value : values) {
    for (const std::chars_format format :
         {std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general}) {
      if (format != std::chars_format::general) {
        EXPECT_EQ(PrintedDoubleChars(value, format, std::nullopt), DoubleChars(value, format))
            << value;
      }
      for (const int precision : {0, 1, 3, 6}) {
        EXPECT_EQ(PrintedDoubleChars(value, format, precision),
                  DoubleChars(value, format, precision))
            << value;
      }
    }
    EXPECT_EQ(PrintedDoubleChars(value), DoubleChars(value)) << value;
  }
}

}  // namespace
}  // namespace sbtool
