#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sbtool {

// How a client counts the characters of a position: UTF-16 code units (the protocol's
// default) or bytes of UTF-8 (when the client offers it). Model files are ASCII nearly
// always, where both count the same; a comment may not be.
enum class PositionEncoding { kUtf16, kUtf8 };

// A position as the protocol gives it: line and character from 0, each checked by the
// server to be what the protocol allows (0 to 2^31 - 1).
struct TextPosition {
  std::size_t line = 0;
  std::size_t character = 0;
};

// The text of an open document, with its lines as the protocol counts them (CR, LF and CR LF
// end a line, as the loader has it; after a Ctrl-Z the protocol goes on counting), and the
// translation between the client's positions and the text's bytes.
class LspText {
 public:
  LspText(std::string bytes, PositionEncoding encoding);

  const std::string& bytes() const { return bytes_; }
  void Replace(std::string bytes);
  // Replaces what lies between two positions (in either order; each taken to the nearest
  // place in the text, as the protocol asks of positions past a line's end).
  void Change(TextPosition start, TextPosition end, std::string_view text);

  std::size_t line_count() const;
  // Line `line` (from 0) without its end; empty past the last line.
  std::string_view Line(std::size_t line) const;
  // The byte a position stands before, taken into the text.
  std::size_t Offset(TextPosition position) const;
  // The column (in bytes, from 0) of the client's `character` on `line`, at most the line's
  // length.
  std::size_t ByteColumn(std::size_t line, std::size_t character) const;
  // The client's character for a byte column (from 0) of `line`; past the line's end each
  // column counts one.
  std::size_t Character(std::size_t line, std::size_t byte_column) const;
  // Where the text ends.
  TextPosition End() const;

 private:
  const std::vector<std::size_t>& LineStarts() const;

  std::string bytes_;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  // Where each line starts: found when first asked for, since a burst of whole-document
  // changes replaces the text many times before anyone asks.
  mutable std::vector<std::size_t> line_starts_;
  mutable bool indexed_ = false;
};

}  // namespace sbtool
