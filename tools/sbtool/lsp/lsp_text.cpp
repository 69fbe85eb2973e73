/*
 * Keeps a document's bytes and translates between them and the client's line and character
 * positions. LineStarts() finds the lines on first use and caches them; Line(), Offset() and End()
 * build on it, and Replace() and Change() drop the cache. ByteColumn() and Character() walk a line
 * sequence by sequence for UTF-16 clients, while for UTF-8 clients characters are bytes already.
 */
#include "sbtool/lsp/lsp_text.h"

#include <algorithm>

namespace sbtool {
namespace {

// The bytes of the UTF-8 sequence a byte leads, and the UTF-16 code units it makes. The text
// comes from the client's JSON, which is valid UTF-8; a stray byte counts as one of each.
struct Sequence {
  std::size_t bytes = 1;
  std::size_t units = 1;
};

Sequence SequenceAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  Sequence sequence;
  if (lead >= 0xF0 && lead < 0xF8)
    sequence = {4, 2};  // beyond the BMP: a surrogate pair
  else if (lead >= 0xE0 && lead < 0xF0)
    sequence = {3, 1};
  else if (lead >= 0xC0 && lead < 0xE0)
    sequence = {2, 1};
  // A sequence cut short, or with a wrong byte inside, counts as a single byte, so a walk never
  // steps past the end of the text.
  for (std::size_t i = 1; i < sequence.bytes; ++i)
    if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
      return Sequence{};
  return sequence;
}

}  // namespace

LspText::LspText(std::string bytes, PositionEncoding encoding)
    : bytes_(std::move(bytes)), encoding_(encoding) {}

void LspText::Replace(std::string bytes) {
  bytes_ = std::move(bytes);
  indexed_ = false;
}

void LspText::Change(TextPosition start, TextPosition end, std::string_view text) {
  // Both offsets are worked out before the text changes, because they depend on the old line
  // starts.
  std::size_t first = Offset(start);
  std::size_t last = Offset(end);
  if (last < first) std::swap(first, last);
  bytes_.replace(first, last - first, text);
  indexed_ = false;
}

const std::vector<std::size_t>& LspText::LineStarts() const {
  if (indexed_) return line_starts_;
  line_starts_.clear();
  // Even an empty text has one line, which is why End() can subtract one from the count.
  // "a\r\nb\n" gives starts 0, 3 and 5, the last an empty line.
  line_starts_.push_back(0);
  const std::size_t size = bytes_.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char c = bytes_[i];
    // The first test passes over most characters with one comparison; the second catches the rest,
    // such as tabs.
    if (c > '\r' || (c != '\r' && c != '\n')) continue;
    if (c == '\r' && i + 1 < size && bytes_[i + 1] == '\n') ++i;
    line_starts_.push_back(i + 1);
  }
  line_starts_.shrink_to_fit();
  indexed_ = true;
  return line_starts_;
}

std::size_t LspText::line_count() const {
  return LineStarts().size();
}

std::string_view LspText::Line(std::size_t line) const {
  const std::vector<std::size_t>& starts = LineStarts();
  if (line >= starts.size()) return {};
  const std::size_t start = starts[line];
  std::size_t end = bytes_.size();
  if (line + 1 < starts.size()) {  // every line but the last has an end: CR, LF or CR LF
    // The byte before the next start is the last of the line's ending. In "a\r\nb" that is byte 2,
    // and the CR before it moves the end to 1. The start test keeps end - 1 from wrapping on an
    // empty first line.
    end = starts[line + 1] - 1;
    if (bytes_[end] == '\n' && end > start && bytes_[end - 1] == '\r') --end;
  }
  return std::string_view(bytes_).substr(start, end - start);
}

std::size_t LspText::Offset(TextPosition position) const {
  const std::vector<std::size_t>& starts = LineStarts();
  if (position.line >= starts.size()) return bytes_.size();
  return starts[position.line] + ByteColumn(position.line, position.character);
}

std::size_t LspText::ByteColumn(std::size_t line, std::size_t character) const {
  const std::string_view text = Line(line);
  if (encoding_ == PositionEncoding::kUtf8) return std::min(character, text.size());
  std::size_t at = 0;
  std::size_t units = 0;
  // A character in the middle of a surrogate pair is taken to the end of the sequence, so an edit
  // cannot split it: character 1 of a four-byte sequence gives byte 4.
  while (at < text.size() && units < character) {
    const Sequence sequence = SequenceAt(text, at);
    at += sequence.bytes;
    units += sequence.units;
  }
  return at;
}

std::size_t LspText::Character(std::size_t line, std::size_t byte_column) const {
  if (encoding_ == PositionEncoding::kUtf8) return byte_column;
  const std::string_view text = Line(line);
  std::size_t at = 0;
  std::size_t units = 0;
  while (at < text.size() && at < byte_column) {
    const Sequence sequence = SequenceAt(text, at);
    at += sequence.bytes;
    units += sequence.units;
  }
  // Column 5 of "ab" gives 2 units plus 3 columns past the end, so 5.
  return units + (byte_column > at ? byte_column - at : 0);
}

TextPosition LspText::End() const {
  const std::size_t last = line_count() - 1;
  return {last, Character(last, Line(last).size())};
}

}  // namespace sbtool
