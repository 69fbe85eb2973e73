/*
 * Checks the conversion of text fields to Integer and Real values with two tables of rows and one
 * randomized comparison. Each row holds a field, the value it must give and the fault expected;
 * the parameterized tests convert the field and compare, and the row's own text, spelled out in
 * letters, becomes the test's name. A failing field must give 0 together with its reason and the
 * offset where the trouble lies. The last test has no expected values: it converts the same number
 * written in two ways and compares the results.
 */
#include "model/field_conversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace wire {
namespace {

// A row's name: its field, letters and digits as they are, a blank as _ and the other
// characters as words, so that the test's name says which text it converts.
std::string FieldName(std::string_view field) {
  // Counts characters of the built name, not of the field, so a cut can fall inside a word such as
  // Minus.
  constexpr std::size_t kMaxLength = 24;
  std::string name;
  for (const char c : field) {
    // The cast matters because isalnum is undefined for a negative char, which a byte above 0x7F
    // is where char is signed.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
      continue;
    }
    switch (c) {
      case ' ':
        name += '_';
        break;
      case '$':
        name += "Hex";
        break;
      case '-':
        name += "Minus";
        break;
      case '+':
        name += "Plus";
        break;
      case '.':
        name += "Dot";
        break;
      case ',':
        name += "Comma";
        break;
      case '\t':
        name += "Tab";
        break;
      case '\0':
        name += "Nul";
        break;
      default:
        name += "Other";
        break;
    }
  }
  // GoogleTest refuses duplicate names within a suite, so two rows must differ in what is left
  // after the cut. The 30-digit Real row becomes 123456789012345678901234Etc.
  if (name.size() > kMaxLength) name = name.substr(0, kMaxLength) + "Etc";
  // An empty test name is not accepted either, and both tables have a row with an empty field.
  return name.empty() ? "Empty" : name;
}

template <typename Case>
std::string FieldCaseName(const testing::TestParamInfo<Case>& info) {
  return FieldName(info.param.field);
}

// A row may leave out the offset, which then counts as 0; for a failing row that 0 is still
// compared.
struct IntegerCase {
  std::string_view field;
  Integer value;
  FieldFault fault;
  std::size_t fault_offset = 0;
};

class ConvertIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(ConvertIntegerTest, GivesTheValueOrZeroWithTheReason) {
  const IntegerCase& c = GetParam();
  const IntegerField field = ConvertInteger(c.field);
  EXPECT_EQ(field.value, c.value);
  EXPECT_EQ(field.fault, c.fault);
  // The offset has a meaning only with a fault, so for a good field it is left unchecked.
  if (c.fault != FieldFault::kNone) {
    EXPECT_EQ(field.fault_offset, c.fault_offset);
  }
}

// The 16-bit rows keep the low half: 70000 is 65536 + 4464 and gives 4464, while 2147483647 is
// $7FFFFFFF, whose low half $FFFF reads as -1. Offsets point at the number's start, sign included,
// when out of range, at the offending character when one is wrong, and just past the end when
// something is still due. The NUL row passes its length because a plain literal would end at the
// NUL, and splits the literal so that \0 and 1 do not merge into one octal escape.
INSTANTIATE_TEST_SUITE_P(
    NumberRules, ConvertIntegerTest,
    testing::Values(
        // Right-aligned numbers, signs and hex.
        IntegerCase{"  7", 7, FieldFault::kNone}, IntegerCase{" 12", 12, FieldFault::kNone},
        IntegerCase{" -5", -5, FieldFault::kNone}, IntegerCase{"+42", 42, FieldFault::kNone},
        IntegerCase{"$1F", 31, FieldFault::kNone}, IntegerCase{"$ff", 255, FieldFault::kNone},
        IntegerCase{"-$10", -16, FieldFault::kNone}, IntegerCase{"007", 7, FieldFault::kNone},
        // Formed in 32 bits, then the low 16 bits.
        IntegerCase{"32768", -32768, FieldFault::kNone},
        IntegerCase{"70000", 4464, FieldFault::kNone},
        IntegerCase{"-70000", -4464, FieldFault::kNone},
        IntegerCase{"2147483647", -1, FieldFault::kNone},
        IntegerCase{"-2147483648", 0, FieldFault::kNone},
        IntegerCase{"$FFFFFFFF", -1, FieldFault::kNone},
        IntegerCase{"$00000000012345", 0x2345, FieldFault::kNone},
        IntegerCase{"2147483648", 0, FieldFault::kOutOfRange, 0},
        IntegerCase{" -2147483649", 0, FieldFault::kOutOfRange, 1},
        IntegerCase{"$100000000", 0, FieldFault::kOutOfRange, 0},
        IntegerCase{"99999999999999999999999", 0, FieldFault::kOutOfRange, 0},
        // Failures read as 0, never as a partial value.
        IntegerCase{"", 0, FieldFault::kEmpty}, IntegerCase{"   ", 0, FieldFault::kEmpty},
        IntegerCase{"1  ", 0, FieldFault::kTrailingBlank, 1},
        IntegerCase{"1 2", 0, FieldFault::kTrailingBlank, 1},
        IntegerCase{"\t7", 0, FieldFault::kTab, 0}, IntegerCase{" 7\t", 0, FieldFault::kTab, 2},
        IntegerCase{"7x", 0, FieldFault::kBadCharacter, 1},
        IntegerCase{"1.0", 0, FieldFault::kBadCharacter, 1},
        IntegerCase{"+-1", 0, FieldFault::kBadCharacter, 1},
        IntegerCase{"$G", 0, FieldFault::kBadCharacter, 1},
        IntegerCase{" -", 0, FieldFault::kIncomplete, 2},
        IntegerCase{"$", 0, FieldFault::kIncomplete, 1},
        IntegerCase{std::string_view("\0"
                                     "1",
                                     2),
                    0, FieldFault::kBadCharacter, 0}),
    FieldCaseName<IntegerCase>);

struct RealCase {
  std::string_view field;
  Real value;
  FieldFault fault;
  std::size_t fault_offset = 0;
};

class ConvertRealTest : public testing::TestWithParam<RealCase> {};

TEST_P(ConvertRealTest, GivesTheCorrectlyRoundedValueOrZeroWithTheReason) {
  const RealCase& c = GetParam();
  const RealField field = ConvertReal(c.field);
  EXPECT_EQ(field.value, c.value) << "field |" << c.field << "|";
  // Needed besides the value check, since -0.0 == 0 holds; the rows "-0" and "-." would pass
  // without it.
  EXPECT_FALSE(std::signbit(field.value) && field.value == 0) << "no negative zero";
  EXPECT_EQ(field.fault, c.fault) << "field |" << c.field << "|";
  if (c.fault != FieldFault::kNone) {
    EXPECT_EQ(field.fault_offset, c.fault_offset);
  }
}

// Hex is taken in the exponent only: 1E$10 is 1e16, but $10 fails at its first character.
// 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one. 1E-64 shows
// that the exponent's limit is a rule of its own: the value alone would just be too small and read
// as 0 without a fault, as 1E-$3F does.
INSTANTIATE_TEST_SUITE_P(
    NumberRules, ConvertRealTest,
    testing::Values(
        RealCase{"    1.5", 1.5, FieldFault::kNone},
        RealCase{"-12.375", -12.375, FieldFault::kNone},
        RealCase{"  1.5E2", 150, FieldFault::kNone}, RealCase{"   1E38", 1e38, FieldFault::kNone},
        RealCase{"+.5", 0.5, FieldFault::kNone}, RealCase{"1.", 1, FieldFault::kNone},
        RealCase{"  .", 0, FieldFault::kNone}, RealCase{"-.", 0, FieldFault::kNone},
        RealCase{"-0", 0, FieldFault::kNone}, RealCase{"1e-2", 0.01, FieldFault::kNone},
        RealCase{"1E+2", 100, FieldFault::kNone}, RealCase{"0.1", 0.1, FieldFault::kNone},
        RealCase{"1E$10", 1e16, FieldFault::kNone}, RealCase{"2e-$a", 2e-10, FieldFault::kNone},
        RealCase{"1E0000007", 1e7, FieldFault::kNone},
        // Correct rounding of the decimal text, ties to even.
        RealCase{"9007199254740993", 9007199254740992.0, FieldFault::kNone},
        RealCase{"123456789012345678901234567890", 1.2345678901234568e29, FieldFault::kNone},
        // The Real range: above it fails, below it is 0.
        RealCase{"1.7E38", 1.7e38, FieldFault::kNone},
        RealCase{"-1.7014118346046923E38", -1.7014118346046923e38, FieldFault::kNone},
        RealCase{"1.8E38", 0, FieldFault::kOutOfRange, 0},
        RealCase{" -9E63", 0, FieldFault::kOutOfRange, 1},
        RealCase{"3E-39", 3e-39, FieldFault::kNone}, RealCase{"2.9E-39", 0, FieldFault::kNone},
        RealCase{"1E-$3F", 0, FieldFault::kNone},
        RealCase{"0.00000000000000000000000000000000000000000000000000000000000001E-63", 0,
                 FieldFault::kNone},
        // The exponent lies in -63..63.
        RealCase{"1E63", 0, FieldFault::kOutOfRange, 0},
        RealCase{"0.001E64", 0, FieldFault::kOutOfRange, 0},
        RealCase{"1E-64", 0, FieldFault::kOutOfRange, 0},
        // Failures read as 0.
        RealCase{"", 0, FieldFault::kEmpty}, RealCase{"       ", 0, FieldFault::kEmpty},
        RealCase{"1  ", 0, FieldFault::kTrailingBlank, 1},
        RealCase{"1.5    ", 0, FieldFault::kTrailingBlank, 3},
        RealCase{"\t1.5", 0, FieldFault::kTab, 0}, RealCase{"1,5", 0, FieldFault::kBadCharacter, 1},
        RealCase{"1.2.3", 0, FieldFault::kBadCharacter, 3},
        RealCase{"E5", 0, FieldFault::kBadCharacter, 0},
        RealCase{"$10", 0, FieldFault::kBadCharacter, 0},
        RealCase{"1D2", 0, FieldFault::kBadCharacter, 1},
        RealCase{"1E", 0, FieldFault::kIncomplete, 2},
        RealCase{"1E+", 0, FieldFault::kIncomplete, 3},
        RealCase{"1e$", 0, FieldFault::kIncomplete, 3},
        RealCase{"-", 0, FieldFault::kIncomplete, 1},
        RealCase{"1E5x", 0, FieldFault::kBadCharacter, 3}),
    FieldCaseName<RealCase>);

// Plain digits with a point take a shorter road than a number with an exponent; both must
// give the same double, bit for bit, whatever the digits and wherever the point stands.
TEST(ConvertRealPlainTest, AgreesWithTheSameNumberWrittenWithAnExponent) {
  // The fixed seed gives the same fields on each run, so a failure can be repeated.
  std::mt19937 random(2024);
  for (int i = 0; i < 200000; ++i) {
    // Up to 17 digits (the shorter road ends at 15), the point before any of them, after
    // the last, or nowhere; every third field is only noughts and ones.
    const std::size_t count = 1 + random() % 17;
    // Ranges over 0 to count + 1. With three digits, 0 gives .125, 1 gives 1.25, 3 gives 125. and
    // 4 is a place the loop below does not reach, so no point is written.
    const std::size_t point = random() % (count + 2);
    std::string field = random() % 2 == 0 ? "" : "-";
    // Runs one step past the last digit so that a point can still follow it.
    for (std::size_t d = 0; d <= count; ++d) {
      if (d == point) field += '.';
      if (d < count) field += static_cast<char>('0' + random() % (i % 3 == 0 ? 2 : 10));
    }
    // E0 multiplies by one, so the value stays the same while the text now has an exponent: 1.25
    // becomes 1.25E0.
    std::string with_exponent = field;
    with_exponent += 'E';
    with_exponent += '0';
    const RealField plain = ConvertReal(field);
    const RealField exponent = ConvertReal(with_exponent);
    // No field here may fail: there is at least one digit, and 17 digits at most keep the value
    // well inside the Real range. ASSERT ends the test at the first bad field instead of reporting
    // thousands.
    ASSERT_FALSE(plain.Failed()) << field;
    // Comparing the bits also tells 0.0 from -0.0, which matters for fields such as -0.00 that the
    // noughts and ones readily produce.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(plain.value),
              std::bit_cast<std::uint64_t>(exponent.value))
        << field;
  }
}

}  // namespace
}  // namespace wire
