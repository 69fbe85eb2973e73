#include "sbtool/format/record_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "model/field_conversion.h"
#include "model/model_record.h"
#include "sbtool/text/message.h"
#include "sbtool/text/real_text.h"
#include "sbtool/text/slip_correction.h"

namespace sbtool {
namespace {

using Severity = FormatMessage::Severity;

// A rounded coordinate moves a point by less than a hundredth of a pixel at the demo's full
// scale (one pixel per unit): nothing on the screen changes.
constexpr wire::Real kUnseenChange = 0.01;
// Room for a whole record and a short comment after it.
constexpr std::size_t kRecordSize = 64;

struct RecordLayout {
  std::string_view keyword;
  std::span<const RecordField> fields;
};

constexpr std::array<RecordField, 4> kPointFields{
    RecordField{"point number", wire::kPointNumberColumns},
    RecordField{"X", wire::kPointCoordinateColumns[0], true},
    RecordField{"Y", wire::kPointCoordinateColumns[1], true},
    RecordField{"Z", wire::kPointCoordinateColumns[2], true}};
constexpr std::array<RecordField, 2> kLineFields{
    RecordField{"first point number", wire::kLineEndColumns[0]},
    RecordField{"second point number", wire::kLineEndColumns[1]}};

struct Word {
  std::size_t first = 0;  // column, from 1
  std::string_view text;

  std::size_t last() const { return first + text.size() - 1; }
};

// Where each field's word is, and from which column the text after the fields starts.
struct Placement {
  std::array<const Word*, kPointFields.size()> fields{};
  std::size_t rest_first = 0;  // 0 for no text after the fields
  bool keep_rest_column = false;
};

bool IsSeparator(char c) {
  return c == ' ' || c == '\t';
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The words from `start` on, at most one more than the record has fields: that one is where
// the text after the fields begins, whatever follows it.
std::vector<Word> WordsFrom(std::string_view line, std::size_t start, std::size_t fields) {
  std::vector<Word> words;
  words.reserve(fields + 1);
  std::size_t pos = start;
  while (pos < line.size() && words.size() <= fields) {
    if (IsSeparator(line[pos])) {
      ++pos;
      continue;
    }
    const std::size_t end =
        std::find_if(line.begin() + pos, line.end(), IsSeparator) - line.begin();
    words.push_back(Word{pos + 1, line.substr(pos, end - pos)});
    pos = end;
  }
  return words;
}

// Words that already stand each inside a field, in order, one per field, keep their fields;
// words beyond the last field are not read by the loader and keep their column.
std::optional<Placement> PlaceByColumns(const std::vector<Word>& words,
                                        const RecordLayout& layout) {
  Placement placement;
  placement.keep_rest_column = true;
  std::size_t field = 0;
  for (const Word& word : words) {
    if (word.first > layout.fields.back().columns.last()) {
      placement.rest_first = word.first;
      return placement;
    }
    while (field < layout.fields.size() && layout.fields[field].columns.last() < word.first)
      ++field;
    if (field == layout.fields.size() || word.first < layout.fields[field].columns.first ||
        word.last() > layout.fields[field].columns.last())
      return std::nullopt;
    placement.fields[field++] = &word;
  }
  return placement;
}

// The author's words in order, one per field; the rest is text after the fields.
Placement PlaceInOrder(const std::vector<Word>& words, const RecordLayout& layout) {
  Placement placement;
  const std::size_t count = std::min(words.size(), layout.fields.size());
  for (std::size_t i = 0; i < count; ++i) placement.fields[i] = &words[i];
  if (words.size() > count) placement.rest_first = words[count].first;
  return placement;
}

// Why a word is no number, with the limits where its fault is the range.
std::string FaultText(wire::FieldFault fault, bool real) {
  std::string text(wire::DescribeFieldFault(fault));
  if (fault != wire::FieldFault::kOutOfRange) return text;
  return Message({text, real ? " (magnitude at most 1.7E38, exponent -63..63)"
                             : " (a decimal number must fit 32 bits)"});
}

class RecordWriter {
 public:
  explicit RecordWriter(std::string_view keyword) {
    record_.text.reserve(kRecordSize);
    record_.text = keyword;
  }

  void Field(const RecordField& field, const Word& word) {
    const std::string text =
        field.real ? RealFieldText(field, word) : IntegerFieldText(field, word);
    PadTo(field.columns.last() - text.size());
    record_.text += text;
  }

  // The text after the fields, from `column` on (0: anywhere), but at least a blank after the
  // last field, which may now reach further than it did.
  void Rest(std::string_view rest, std::size_t column) {
    PadTo(std::max(column, record_.text.size() + 2) - 1);
    record_.text += rest;
  }

  FormattedRecord Finish() { return std::move(record_); }

 private:
  void PadTo(std::size_t size) {
    if (record_.text.size() < size) record_.text.resize(size, ' ');
  }

  void Add(const Word& word, Severity severity, std::string message, std::string suggestion = {}) {
    record_.messages.push_back(FormatMessage{word.first, word.text.size(), severity,
                                             std::move(message), std::move(suggestion)});
  }

  template <typename Value>
  bool Converted(const RecordField& field, const Word& word, const wire::FieldValue<Value>& read) {
    if (!read.Failed()) return true;
    std::string suggestion = CorrectedNumber(word.text, field.real).value_or("");
    std::string message = Message(
        {field.what, " '", Printable(word.text),
         "' is not a number the demo reads: ", FaultText(read.fault, field.real),
         suggestion.empty() ? "" : "; did you mean '", suggestion, suggestion.empty() ? "" : "'?"});
    Add(word, Severity::kError, std::move(message), std::move(suggestion));
    return false;
  }

  std::string IntegerFieldText(const RecordField& field, const Word& word) {
    const wire::IntegerField read = wire::ConvertInteger(word.text);
    if (!Converted(field, word, read)) return {};
    if (word.text.size() <= field.columns.width) return std::string(word.text);
    const std::string text = std::to_string(read.value);
    if (text.size() <= field.columns.width) return text;
    Add(word, Severity::kError,
        Message({field.what, " ", Printable(word.text), " does not fit its ",
                 std::to_string(field.columns.width), " columns (", Range(field), ")"}));
    return {};
  }

  std::string RealFieldText(const RecordField& field, const Word& word) {
    const wire::RealField read = wire::ConvertReal(word.text);
    if (!Converted(field, word, read)) return {};
    if (word.text.size() <= field.columns.width) return std::string(word.text);
    const RealText fit = NearestRealText(read.value, field.columns.width);
    const wire::Real change = std::fabs(fit.value - read.value);
    if (change == 0) return fit.text;
    const std::string what = Message({field.what, " ", Printable(word.text), " does not fit its ",
                                      std::to_string(field.columns.width), " columns"});
    if (change < kUnseenChange) {
      Add(word, Severity::kNote, Message({what, "; written as ", fit.text}));
      return fit.text;
    }
    Add(word, Severity::kError,
        Message({what, ", and the nearest number that does, ", fit.text,
                 ", would move the point on the screen"}));
    return {};
  }

  static std::string Range(const RecordField& field) {
    const int width = static_cast<int>(field.columns.width);
    const long most = std::lround(std::pow(10, width)) - 1;
    const long least = -std::lround(std::pow(10, width - 1)) + 1;
    return Message({std::to_string(least), "..", std::to_string(most)});
  }

  FormattedRecord record_;
};

std::optional<RecordLayout> LayoutOf(std::string_view line) {
  for (const RecordLayout layout : {RecordLayout{wire::kPointKeyword, kPointFields},
                                    RecordLayout{wire::kLineKeyword, kLineFields}}) {
    if (!line.starts_with(layout.keyword)) continue;
    if (line.size() > layout.keyword.size() && IsAsciiLetter(line[layout.keyword.size()]))
      return std::nullopt;
    return layout;
  }
  return std::nullopt;
}

// How much stands before a record's keyword: a byte order mark that an editor wrote, blanks
// or tabs of an indented record. The loader skips such a line, but its author meant a record.
std::size_t HiddenKeywordLength(std::string_view line) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::size_t length = line.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (length < line.size() && IsSeparator(line[length])) ++length;
  return LayoutOf(line.substr(length)) ? length : 0;
}

}  // namespace

std::span<const RecordField> RecordFields(wire::RecordKind kind) {
  switch (kind) {
    case wire::RecordKind::kPoint:
      return kPointFields;
    case wire::RecordKind::kLine:
      return kLineFields;
    case wire::RecordKind::kOther:
      break;
  }
  return {};
}

bool FormattedRecord::Failed() const {
  return std::any_of(messages.begin(), messages.end(), [](const FormatMessage& message) {
    return message.severity == Severity::kError;
  });
}

std::optional<FormattedRecord> FormatRecord(std::string_view line) {
  const std::size_t indent = HiddenKeywordLength(line);
  const std::string_view body = line.substr(indent);
  const std::optional<RecordLayout> layout = LayoutOf(body);
  if (!layout) return std::nullopt;
  const std::vector<Word> words = WordsFrom(body, layout->keyword.size(), layout->fields.size());
  const Placement placement = PlaceByColumns(words, *layout).value_or(PlaceInOrder(words, *layout));
  RecordWriter writer(layout->keyword);
  for (std::size_t i = 0; i < layout->fields.size(); ++i)
    if (placement.fields[i]) writer.Field(layout->fields[i], *placement.fields[i]);
  if (placement.rest_first != 0) {
    const std::string_view rest = body.substr(placement.rest_first - 1);
    writer.Rest(rest, placement.keep_rest_column ? placement.rest_first : 0);
  }
  FormattedRecord record = writer.Finish();
  record.kind =
      layout->keyword == wire::kPointKeyword ? wire::RecordKind::kPoint : wire::RecordKind::kLine;
  record.words.resize(layout->fields.size());
  for (std::size_t i = 0; i < layout->fields.size(); ++i)
    if (placement.fields[i])
      record.words[i] =
          FieldWord{placement.fields[i]->first + indent, std::string(placement.fields[i]->text)};
  if (indent == 0) return record;
  for (FormatMessage& message : record.messages) message.column += indent;
  record.messages.insert(record.messages.begin(),
                         FormatMessage{1, indent, Severity::kNote,
                                       "the keyword now begins in column 1: the demo skipped "
                                       "this record, with text before its keyword",
                                       ""});
  return record;
}

std::optional<RepairedRecord> RepairRecord(std::string_view line) {
  std::optional<FormattedRecord> record = FormatRecord(line);
  if (!record) return std::nullopt;
  if (!record->Failed()) return RepairedRecord{std::move(record->text), std::nullopt};
  std::string corrected(line);
  std::optional<FormatMessage> slip;
  // From the last word back, so that the columns of those before stay where they are.
  for (auto message = record->messages.rbegin(); message != record->messages.rend(); ++message) {
    if (message->severity != Severity::kError) continue;
    if (message->suggestion.empty()) return std::nullopt;
    corrected.replace(message->column - 1, message->length, message->suggestion);
    slip = *message;
  }
  std::optional<FormattedRecord> repaired = FormatRecord(corrected);
  if (!repaired || repaired->Failed()) return std::nullopt;
  return RepairedRecord{std::move(repaired->text), std::move(slip)};
}

}  // namespace sbtool
