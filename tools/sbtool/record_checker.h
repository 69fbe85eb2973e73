#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/model_record.h"
#include "platform/dos/text_reader.h"
#include "sbtool/finding.h"
#include "sbtool/reach_check.h"

namespace sbtool {

// A field of a record as the checker sees it: its name, its columns, and the columns before
// it that belong to no field (text there is not read).
struct FieldLayout {
  std::string_view what;
  wire::FieldColumns columns;
  std::size_t gap_first = 0;
};

// Follows a model file line by line as the loader reads it, noting every line that loads
// differently from how it reads.
class RecordChecker {
 public:
  // `box` is where the demo draws the model: it decides which points are out of reach.
  explicit RecordChecker(const ModelBox& box = ModelBox::ForFileName(""));
  void Check(const wire::TextLine& line);
  void CheckCtrlZ(wire::TextReader& reader);
  // The findings in line and column order.
  std::vector<Finding> Finish();

  std::size_t points() const { return points_; }
  std::size_t lines() const { return lines_; }

 private:
  struct PointSeen {
    wire::Integer number = 0;
    std::int32_t line = 0;
  };
  // A Line end that names a number not defined above it; it may be defined further down.
  struct UndefinedEnd {
    std::size_t finding = 0;
    wire::Integer number = 0;
  };

  void CheckShape(const wire::TextLine& line);
  void CheckPoint(const wire::TextLine& line);
  void CheckLine(const wire::TextLine& line);
  void CheckOther(const wire::TextLine& line);
  // True when the keyword is followed by a letter ("Points"): the line is a record only
  // because of its first letters.
  bool CheckKeywordWord(const wire::TextLine& line, std::string_view keyword);
  template <typename Value>
  void CheckField(const wire::TextLine& line, const FieldLayout& layout,
                  const wire::FieldValue<Value>& field);
  // `value` gives the field's value as text, for the rare message that names it.
  void CheckGap(const wire::TextLine& line, const FieldLayout& layout,
                const std::function<std::string()>& value);
  void CheckRunsPast(const wire::TextLine& line, const FieldLayout& layout);
  void CheckEnd(const wire::TextLine& line, const FieldLayout& layout, wire::Integer number);
  Finding& Add(DiagnosticCode code, const wire::TextLine& line, std::size_t column,
               std::size_t first, std::size_t last, std::string message);
  Finding& Add(DiagnosticCode code, const wire::TextLine& line, const wire::FieldColumns& columns,
               std::size_t column, std::string message);

  ReachCheck reach_;
  std::vector<Finding> findings_;
  wire::TextLine last_line_;
  std::unordered_map<wire::Integer, std::int32_t> first_line_of_;
  std::optional<PointSeen> last_point_;
  std::vector<UndefinedEnd> undefined_ends_;
  std::size_t points_ = 0;
  std::size_t lines_ = 0;
  bool lf_reported_ = false;
};

}  // namespace sbtool
