#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "model/field_conversion.h"

namespace wire {

// Where a field stands on a record line: its first column (from 1) and its width.
struct FieldColumns {
  std::size_t first = 0;
  std::size_t width = 0;

  constexpr std::size_t last() const { return first + width - 1; }
};

// The part of `line` at `columns`: whatever of it exists, possibly nothing.
std::string_view FieldText(std::string_view line, FieldColumns columns);

// What a line is read as: its first characters decide, with case.
enum class RecordKind { kOther, kPoint, kLine };
RecordKind KindOfRecord(std::string_view line);

inline constexpr std::string_view kPointKeyword = "Point";
inline constexpr std::string_view kLineKeyword = "Line";

// "Point" record: number in 11-13, X in 17-23, Y in 27-33, Z in 37-43.
inline constexpr FieldColumns kPointNumberColumns{11, 3};
inline constexpr std::array<FieldColumns, 3> kPointCoordinateColumns{
    FieldColumns{17, 7}, FieldColumns{27, 7}, FieldColumns{37, 7}};
// "Line" record: its two end point numbers in 12-14 and 21-23.
inline constexpr std::array<FieldColumns, 2> kLineEndColumns{FieldColumns{12, 3},
                                                             FieldColumns{21, 3}};

struct PointRecord {
  IntegerField number;
  std::array<RealField, 3> coordinates;  // X, Y, Z
};

struct LineRecord {
  std::array<IntegerField, 2> ends;  // From, To
};

// The fields of a record line, converted; a field that fails reads as 0.
PointRecord ParsePointRecord(std::string_view line);
LineRecord ParseLineRecord(std::string_view line);

}  // namespace wire
