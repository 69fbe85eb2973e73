#include "model/field_conversion.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace wire {
namespace {

// Any magnitude above this has already failed, whichever the type; accumulating stops here
// so that long digit strings cannot overflow.
constexpr std::uint64_t kMagnitudeCap = 0x1'0000'0000ull * 16;
constexpr std::int32_t kMaxExponent = 63;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads a field from left to right; every step either advances or records a fault.
class FieldScanner {
 public:
  explicit FieldScanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  std::size_t pos() const { return pos_; }
  FieldFault fault() const { return fault_; }
  std::size_t fault_offset() const { return fault_offset_; }
  bool Failed() const { return fault_ != FieldFault::kNone; }

  void SkipBlanks() {
    while (Peek() == ' ') ++pos_;
  }
  bool Accept(char c) {
    if (AtEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // Consumes a sign and tells whether it was a minus.
  bool AcceptSign() {
    if (Accept('-')) return true;
    Accept('+');
    return false;
  }
  // Consumes decimal digits and returns them.
  std::string_view AcceptDigits() {
    const std::size_t start = pos_;
    while (IsDigit(Peek())) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  std::string_view Between(std::size_t start, std::size_t end) const {
    return text_.substr(start, end - start);
  }
  // Consumes hexadecimal digits into `value` (capped); returns how many.
  std::size_t AcceptHexDigits(std::uint64_t& value) {
    const std::size_t start = pos_;
    for (int digit = HexValue(Peek()); !AtEnd() && digit >= 0; digit = HexValue(Peek())) {
      value = std::min(value * 16 + static_cast<std::uint64_t>(digit), kMagnitudeCap);
      ++pos_;
    }
    return pos_ - start;
  }
  // Records why the character at the current position cannot stand there.
  void FailHere() {
    if (AtEnd()) return Fail(FieldFault::kIncomplete, pos_);
    const char c = text_[pos_];
    Fail(c == ' '    ? FieldFault::kTrailingBlank
         : c == '\t' ? FieldFault::kTab
                     : FieldFault::kBadCharacter,
         pos_);
  }
  void Fail(FieldFault fault, std::size_t offset) {
    if (Failed()) return;
    fault_ = fault;
    fault_offset_ = offset;
  }
  // Nothing may follow a number.
  void ExpectEnd() {
    if (!AtEnd()) FailHere();
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  FieldFault fault_ = FieldFault::kNone;
  std::size_t fault_offset_ = 0;
};

std::uint64_t DecimalValue(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char c : digits) value = std::min(value * 10 + (c - '0'), kMagnitudeCap);
  return value;
}

// Decimal or $hex digits of an integer magnitude; false (fault recorded) when there are none.
bool ScanMagnitude(FieldScanner& scan, std::uint64_t& magnitude, bool& hex) {
  hex = scan.Accept('$');
  std::size_t count = 0;
  if (hex) {
    count = scan.AcceptHexDigits(magnitude);
  } else {
    const std::string_view digits = scan.AcceptDigits();
    count = digits.size();
    magnitude = DecimalValue(digits);
  }
  if (count == 0) scan.FailHere();
  return count != 0;
}

template <typename T>
FieldValue<T> Failure(const FieldScanner& scan) {
  return FieldValue<T>{0, scan.fault(), scan.fault_offset()};
}

// The correctly rounded double of `number`, text that the field's rules have accepted in the
// form the parser reads: digits with an optional point, then optionally E, a sign and decimal
// digits. Beyond the range of doubles it gives infinity or 0, which the range checks that
// follow turn into a failure or 0.
Real RoundDecimal(std::string_view number) {
  Real value = 0;
  fast_float::from_chars(number.data(), number.data() + number.size(), value);
  return value;
}

// The same for `mantissa` times 10 to `exponent`, for an exponent written in hexadecimal,
// which the parser does not read: it is written out in decimal first.
Real RoundDecimal(std::string_view mantissa, std::int32_t exponent) {
  std::string text(mantissa);
  text += 'e';
  text += std::to_string(exponent);
  return RoundDecimal(text);
}

// The shape nearly every field of a model file has: blanks, an optional sign, then decimal
// digits (for a real, with at most one point among them) to the end. Such a field cannot fail,
// so it needs none of the scanner's bookkeeping of where and why. The digits are gathered as
// they are checked, so that a short number needs no second pass.
struct PlainNumber {
  bool plain = false;
  bool negative = false;
  std::string_view unsigned_part;  // the digits (and the point)
  std::size_t digits = 0;
  std::size_t fraction_digits = 0;  // the digits after the point
  std::uint64_t mantissa = 0;       // the digits as one integer; exact up to 19 of them
};

// Inlined: in each converter the caller then reads the result from registers, not memory.
[[gnu::always_inline]] inline PlainNumber PlainShape(std::string_view field, bool point_allowed) {
  const char* c = field.data();
  const char* const end = c + field.size();
  while (c != end && *c == ' ') ++c;
  if (c == end) return {};
  PlainNumber number;
  if (*c == '-' || *c == '+') number.negative = *c++ == '-';
  number.unsigned_part = std::string_view(c, static_cast<std::size_t>(end - c));
  const char* point = nullptr;
  std::uint64_t mantissa = 0;
  for (; c != end; ++c) {
    const auto digit = static_cast<unsigned char>(*c - '0');
    if (digit <= 9) {
      mantissa = mantissa * 10 + digit;
    } else if (*c == '.' && point_allowed && point == nullptr) {
      point = c;
    } else {
      return {};
    }
  }
  const std::size_t length = number.unsigned_part.size();
  number.digits = point == nullptr ? length : length - 1;
  number.fraction_digits = point == nullptr ? 0 : static_cast<std::size_t>(end - point - 1);
  number.mantissa = mantissa;
  number.plain = number.digits > 0;
  return number;
}

// Up to this many decimal digits fit 32 bits whatever they are.
constexpr std::size_t kSafeIntegerDigits = 9;

// Up to this many decimal digits form an integer that a double holds exactly; divided by a
// power of ten that it also holds exactly (up to 1e22), the one rounding of the division is
// the correctly rounded value of the decimal.
constexpr std::size_t kExactRealDigits = 15;
constexpr std::array<Real, kExactRealDigits + 1> kPowersOfTen{
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

IntegerField ConvertInteger(std::string_view field) {
  if (const PlainNumber number = PlainShape(field, false);
      number.plain && number.digits <= kSafeIntegerDigits) {
    const auto bits = static_cast<std::uint32_t>(number.mantissa);
    const std::uint32_t signed_bits = number.negative ? 0u - bits : bits;
    return IntegerField{static_cast<Integer>(static_cast<std::uint16_t>(signed_bits))};
  }
  FieldScanner scan(field);
  scan.SkipBlanks();
  if (scan.AtEnd()) return IntegerField{0, FieldFault::kEmpty, 0};
  const std::size_t number_start = scan.pos();
  const bool negative = scan.AcceptSign();
  std::uint64_t magnitude = 0;
  bool hex = false;
  if (ScanMagnitude(scan, magnitude, hex)) scan.ExpectEnd();
  if (scan.Failed()) return Failure<Integer>(scan);
  const std::uint64_t limit = hex ? 0xFFFF'FFFFull : (negative ? 0x8000'0000ull : 0x7FFF'FFFFull);
  if (magnitude > limit) return IntegerField{0, FieldFault::kOutOfRange, number_start};
  const auto bits = static_cast<std::uint32_t>(magnitude);
  const std::uint32_t signed_bits = negative ? 0u - bits : bits;
  return IntegerField{static_cast<Integer>(static_cast<std::uint16_t>(signed_bits))};
}

RealField ConvertReal(std::string_view field) {
  if (const PlainNumber number = PlainShape(field, true); number.plain) {
    // At most 15 digits give 0 or a magnitude in 1e-15..1e15: never out of range.
    // A zero, "-0" too, is +0 as any magnitude below kRealMin is.
    if (number.digits <= kExactRealDigits) {
      if (number.mantissa == 0) return RealField{0};
      const Real magnitude =
          static_cast<Real>(number.mantissa) / kPowersOfTen[number.fraction_digits];
      return RealField{number.negative ? -magnitude : magnitude};
    }
    const Real magnitude = RoundDecimal(number.unsigned_part);
    // Out of range is a failure, whose place the scanner below works out.
    if (magnitude <= kRealMax) {
      if (magnitude < kRealMin) return RealField{0};
      return RealField{number.negative ? -magnitude : magnitude};
    }
  }
  FieldScanner scan(field);
  scan.SkipBlanks();
  if (scan.AtEnd()) return RealField{0, FieldFault::kEmpty, 0};
  const std::size_t number_start = scan.pos();
  const bool negative = scan.AcceptSign();
  const std::size_t mantissa_start = scan.pos();
  const bool has_int = !scan.AcceptDigits().empty();
  const bool has_point = scan.Accept('.');
  const bool has_frac = has_point && !scan.AcceptDigits().empty();
  const std::string_view mantissa = scan.Between(mantissa_start, scan.pos());
  if (!has_int && !has_point) scan.FailHere();
  std::int32_t exponent = 0;
  bool hex_exponent = false;
  if (!scan.Failed() && (scan.Accept('E') || scan.Accept('e'))) {
    const bool negative_exponent = scan.AcceptSign();
    std::uint64_t magnitude = 0;
    if (ScanMagnitude(scan, magnitude, hex_exponent)) {
      if (magnitude > kMaxExponent) scan.Fail(FieldFault::kOutOfRange, number_start);
      exponent = static_cast<std::int32_t>(magnitude) * (negative_exponent ? -1 : 1);
    }
  }
  scan.ExpectEnd();
  if (scan.Failed()) return Failure<Real>(scan);
  // A lone point is 0. Otherwise the text from the mantissa on is exactly what the parser
  // reads, unless the exponent is in hexadecimal.
  Real magnitude = 0.0;
  if (has_int || has_frac) {
    magnitude = hex_exponent ? RoundDecimal(mantissa, exponent)
                             : RoundDecimal(scan.Between(mantissa_start, scan.pos()));
  }
  if (magnitude > kRealMax) return RealField{0, FieldFault::kOutOfRange, number_start};
  if (magnitude < kRealMin) return RealField{0};
  return RealField{negative ? -magnitude : magnitude};
}

std::string_view DescribeFieldFault(FieldFault fault) {
  switch (fault) {
    case FieldFault::kNone:
      return "no fault";
    case FieldFault::kEmpty:
      return "the field is empty";
    case FieldFault::kTrailingBlank:
      return "a blank follows the number (numbers must be right-aligned)";
    case FieldFault::kTab:
      return "a tab is not a blank";
    case FieldFault::kBadCharacter:
      return "a character that cannot be part of a number";
    case FieldFault::kIncomplete:
      return "the number is incomplete";
    case FieldFault::kOutOfRange:
      return "the number is out of range";
  }
  return "unknown fault";
}

}  // namespace wire
