#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
  // The first line of a record that `fmt` cannot write (0: none), so that no one is told
  // `fmt` mends a file that it refuses.
  std::int32_t fmt_refuses_line() const { return fmt_refuses_line_; }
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
  KeywordWord CheckKeywordWord(const wire::TextLine& line, std::string_view keyword);
  // A line meant as a record that the loader skips: `meant` is it as its author meant it.
  void CheckSkippedRecord(const wire::TextLine& line, Finding& finding, std::string_view keyword,
                          std::string_view meant, Applicability applicability);
  // A record with all its fields written, as `fmt` reads them.
  static bool WholeRecord(std::string_view meant);
  void CheckEnd(const wire::TextLine& line, const wire::FieldColumns& columns,
                wire::Integer number);
  void ListFull(const wire::TextLine& line, std::string_view what);
  // Past `max_shown`, the warnings and notes of the findings from `first` on are counted and
  // dropped: once a line is checked, and once more for all at the end.
  void KeepShown(std::size_t first, std::size_t& shown);
  bool Trimmed(std::int32_t line) const;
  void CheckEdge(const wire::TextLine& line, const wire::LineRecord& record,
                 const std::array<std::size_t, 2>& ends);
  // The one finding about the fields of a record whose keyword is right, if it loads otherwise
  // than its author wrote it. True when it does.
  bool CheckRecordFields(const wire::TextLine& line);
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
  // A point its author wrote on a line the loader skips or misreads, and how many Lines name it.
  struct MeantPoint {
    std::int32_t line = 0;
    std::size_t named = 0;
  };
  // The finding that names the cause of what a line loads as; null when it was not kept.
  Finding* CauseOn(std::int32_t line);
  // A Line end named after a point its author meant: noted with the point's own finding.
  void NoteConsequence(MeantPoint& meant, const wire::TextLine& line, std::size_t column,
                       wire::Integer number);
  // For a word read as a Line record by accident: which points it joins.
  void SayWhatItJoins(const wire::TextLine& line, const std::array<std::size_t, 2>& ends);
  std::unordered_map<wire::Integer, MeantPoint> meant_points_;
  std::unordered_map<std::uint64_t, std::int32_t> edge_line_;  // by the points' indexes
  std::optional<std::size_t> last_point_;
  std::vector<UndefinedEnd> undefined_ends_;
  // The line-end fix lists an edit for every line, so past a bound it is not offered: the
  // bound keeps a file of any size in flat memory and is well above a full model's records
  // (2 x 16380) and its comments.
  static constexpr std::size_t kMaxLineEndEdits = 65536;
  std::vector<Edit> lf_edits_;  // CR before every LF that ends a line alone
  std::size_t lf_lines_ = 0;    // lines that end with LF alone
  bool last_line_unended_ = false;
  bool stopped_at_ctrl_z_ = false;
  std::size_t max_shown_ = 0;
  std::size_t shown_ = 0;  // warnings and notes kept so far
  SeverityCounts not_shown_;
  // The Point and Line records whose findings were dropped, in order (for the checks at the
  // end that look a record's findings up).
  std::vector<std::int32_t> trimmed_lines_;
  bool stopped_ = false;
  std::int32_t fmt_refuses_line_ = 0;
  std::size_t points_ = 0;
  std::size_t lines_ = 0;
};

}  // namespace sbtool
