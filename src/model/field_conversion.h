#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/real.h"

namespace wire {

// Why a field did not convert. A failed field reads as 0.
enum class FieldFault : std::uint8_t {
  kNone,
  kEmpty,          // nothing but blanks, or nothing at all
  kTrailingBlank,  // a blank after (or inside) the number: it is not right-aligned
  kTab,            // a tab: only the space counts as a blank
  kBadCharacter,   // a character that cannot stand there
  kIncomplete,     // the field ends where a digit must follow ("-", "$", "1E+")
  kOutOfRange,     // too large for the type, or an exponent outside -63..63
};

// A converted field: its value (0 when it failed), and for a failure why and where, as
// an offset into the field.
template <typename T>
struct FieldValue {
  T value = 0;
  FieldFault fault = FieldFault::kNone;
  std::size_t fault_offset = 0;

  bool Failed() const { return fault != FieldFault::kNone; }
};

using IntegerField = FieldValue<Integer>;
using RealField = FieldValue<Real>;

// Blanks, an optional sign, then decimal digits or $ and hexadecimal digits, up to the end.
// The number is formed as a signed 32-bit integer (decimal outside that range fails, hex may
// be any pattern of at most 32 bits) and its low 16 bits are the result.
IntegerField ConvertInteger(std::string_view field);

// Blanks, an optional sign, digits with an optional decimal point (a lone point is 0), an
// optional exponent (E or e, a sign, decimal digits or $ and hex digits) in -63..63, up to
// the end. The decimal value is correctly rounded; a magnitude above kRealMax fails, one
// below kRealMin gives 0.
RealField ConvertReal(std::string_view field);

// A short phrase for a fault, for diagnostics.
std::string_view DescribeFieldFault(FieldFault fault);

}  // namespace wire
