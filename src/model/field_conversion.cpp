#include "model/field_conversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "platform/float_from_chars.h"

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

// The decimal exponent of the leading digit of int_digits.frac_digits, roughly.
std::int32_t LeadingDigitExponent(std::string_view mantissa) {
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::string_view int_digits = mantissa.substr(0, point);
  const std::string_view frac_digits = mantissa.substr(std::min(point + 1, mantissa.size()));
  const std::size_t int_start = int_digits.find_first_not_of('0');
  if (int_start != std::string_view::npos)
    return static_cast<std::int32_t>(int_digits.size() - int_start) - 1;
  const std::size_t frac_start = frac_digits.find_first_not_of('0');
  if (frac_start == std::string_view::npos) return 0;
  return -static_cast<std::int32_t>(frac_start) - 1;
}

// The correctly rounded double of `mantissa` (digits with an optional point, at least one
// digit) times 10 to `exponent`; +inf when it overflows.
Real RoundDecimal(std::string_view mantissa, std::int32_t exponent) {
  // Fields are short: the text to convert fits on the stack but for unusually long input.
  std::array<char, 64> small{};
  std::string large;
  const std::size_t size = mantissa.size() + 16;
  char* text = small.data();
  if (size > small.size()) {
    large.resize(size);
    text = large.data();
  }
  char* end = std::copy(mantissa.begin(), mantissa.end(), text);
  *end++ = 'e';
  end = std::to_chars(end, text + size, exponent).ptr;
  Real value = 0;
  if (FloatFromChars(text, end, value).ec == std::errc::result_out_of_range)
    return LeadingDigitExponent(mantissa) + exponent > 0 ? HUGE_VAL : 0.0;
  return value;
}

}  // namespace

IntegerField ConvertInteger(std::string_view field) {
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
  if (!scan.Failed() && (scan.Accept('E') || scan.Accept('e'))) {
    const bool negative_exponent = scan.AcceptSign();
    std::uint64_t magnitude = 0;
    bool hex = false;
    if (ScanMagnitude(scan, magnitude, hex)) {
      if (magnitude > kMaxExponent) scan.Fail(FieldFault::kOutOfRange, number_start);
      exponent = static_cast<std::int32_t>(magnitude) * (negative_exponent ? -1 : 1);
    }
  }
  scan.ExpectEnd();
  if (scan.Failed()) return Failure<Real>(scan);
  // A lone point is 0.
  const Real magnitude = has_int || has_frac ? RoundDecimal(mantissa, exponent) : 0.0;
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
