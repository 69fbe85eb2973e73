#pragma once

#include <array>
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
#include "sbtool/check/checked_file.h"
#include "sbtool/check/finding.h"
#include "sbtool/check/model_index.h"
#include "sbtool/check/reach_check.h"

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
  // `box` is where the demo draws the model: it decides which points are out of reach. At
  // most `max_shown` warnings and notes are kept (0: all); errors always are, and the rest
  // are only counted, so that memory follows what is shown.
  explicit RecordChecker(const ModelBox& box = ModelBox::ForFileName(""),
                         std::size_t max_shown = 0);
  void Check(const wire::TextLine& line);
  void CheckCtrlZ(wire::TextReader& reader);
  // The findings kept, in line and column order.
  std::vector<Finding> Finish();

  // True once a record ends the demo's load (run-time error 214): the loader reads no further
  // line, and neither does the checker.
  bool stopped() const { return stopped_; }
  // What was found beyond `max_shown`; valid after Finish.
  const SeverityCounts& not_shown() const { return not_shown_; }

  // The records as the loader joins them; valid after Finish.
  ModelIndex TakeIndex() { return std::move(index_); }

  std::size_t points() const { return points_; }
  std::size_t lines() const { return lines_; }

 private:
  // A Point record as read, and whether a Line joins it.
  struct PointSeen {
    wire::Integer number = 0;
    std::int32_t line = 0;
    bool used = false;
    bool repeated = false;  // its number was defined above (SB040 says so)
    std::string text;
  };
  // A Line end that names a number not defined above it; it may be defined further down.
  struct UndefinedEnd {
    std::int32_t line = 0;
    std::size_t column = 0;
    wire::Integer number = 0;
  };
  // What the first word of a record that begins with a keyword is.
  enum class KeywordWord {
    kKeyword,   // the keyword alone ("Point")
    kAccident,  // a longer word ("Points of the wing"): a record only by its first letters
    kSlip,      // a slip of the keyword followed by fields ("Linee 3 1")
  };

  void CheckShape(const wire::TextLine& line);
  void CheckPoint(const wire::TextLine& line);
  void CheckLine(const wire::TextLine& line);
  void CheckOther(const wire::TextLine& line);
  // The field checks of a Point or a Line record.
  void CheckFields(const wire::TextLine& line);
  KeywordWord CheckKeywordWord(const wire::TextLine& line, std::string_view keyword);
  // A line meant as a record that the loader skips: `meant` is it as its author meant it.
  void CheckSkippedRecord(const wire::TextLine& line, Finding& finding, std::string_view keyword,
                          std::string_view meant);
  template <typename Value>
  void CheckField(const wire::TextLine& line, const FieldLayout& layout,
                  const wire::FieldValue<Value>& field);
  // `value` gives the field's value as text, for the rare message that names it.
  void CheckGap(const wire::TextLine& line, const FieldLayout& layout,
                const std::function<std::string()>& value);
  void CheckRunsPast(const wire::TextLine& line, const FieldLayout& layout);
  void CheckEnd(const wire::TextLine& line, const FieldLayout& layout, wire::Integer number);
  void ListFull(const wire::TextLine& line, std::string_view what);
  // Past `max_shown`, the warnings and notes of the findings from `first` on are counted and
  // dropped: once a line is checked, and once more for all at the end.
  void KeepShown(std::size_t first, std::size_t& shown);
  bool Trimmed(std::int32_t line) const;
  void CheckEdge(const wire::TextLine& line, const wire::LineRecord& record,
                 const std::array<std::size_t, 2>& ends);
  // The field checks of a record whose keyword is right; their findings become one, with
  // `fmt`'s record as its fix, when that record reads as it looks. True when they did: the
  // loader reads the record otherwise than its author meant.
  bool CheckFieldsFolded(const wire::TextLine& line);
  bool ReadsAsWritten(const wire::TextLine& line, std::string text);
  void AddUnusedPoints();
  Finding& Add(DiagnosticCode code, const wire::TextLine& line, std::size_t column,
               std::size_t first, std::size_t last, std::string message);
  Finding& Add(DiagnosticCode code, const wire::TextLine& line, const wire::FieldColumns& columns,
               std::size_t column, std::string message);

  ReachCheck reach_;
  std::vector<Finding> findings_;
  wire::TextLine last_line_;
  std::vector<PointSeen> points_seen_;  // one for each of index_.points
  ModelIndex index_;
  std::unordered_map<wire::Integer, std::size_t> first_point_of_;  // into points_seen_
  // A point its author wrote on a line the loader skips or misreads: where, and why.
  struct MeantPoint {
    std::int32_t line = 0;
    std::string_view why;
  };
  std::unordered_map<wire::Integer, MeantPoint> meant_points_;
  std::unordered_map<std::uint64_t, std::int32_t> edge_line_;  // by the points' indexes
  std::optional<std::size_t> last_point_;
  std::vector<UndefinedEnd> undefined_ends_;
  std::vector<Edit> lf_edits_;  // CR before every LF that ends a line alone
  bool last_line_unended_ = false;
  bool stopped_at_ctrl_z_ = false;
  std::size_t max_shown_ = 0;
  std::size_t shown_ = 0;  // warnings and notes kept so far
  SeverityCounts not_shown_;
  // The Point and Line records whose findings were dropped, in order (for the checks at the
  // end that look a record's findings up).
  std::vector<std::int32_t> trimmed_lines_;
  bool stopped_ = false;
  std::size_t points_ = 0;
  std::size_t lines_ = 0;
};

}  // namespace sbtool
