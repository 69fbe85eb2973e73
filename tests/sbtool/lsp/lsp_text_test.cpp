// The text of an open document: the protocol's lines, the client's positions in UTF-16 or
// UTF-8, and changes made between two positions.
#include "sbtool/lsp/lsp_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sbtool {
namespace {

TEST(LspTextTest, LinesEndAtCrLfOrCrLfAndGoOnPastACtrlZ) {
  const LspText text("a\r\nb\rc\nd\x1A\r\n\ne", PositionEncoding::kUtf16);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < text.line_count(); ++i) lines.emplace_back(text.Line(i));
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d\x1A", "", "e"}));
  EXPECT_EQ(text.Line(99), "");
  EXPECT_EQ(text.End().line, 5u);
  EXPECT_EQ(text.End().character, 1u);
  const LspText ended("a\n", PositionEncoding::kUtf16);
  EXPECT_EQ(ended.line_count(), 2u) << "a last line end starts an empty line";
}

TEST(LspTextTest, CharactersCountAsTheClientCountsThem) {
  // "é" is 2 bytes and one UTF-16 unit; the emoji 4 bytes and two units (a surrogate pair).
  const std::string line = "* \xC3\xA9\xF0\x9F\x98\x80x";
  const LspText utf16(line, PositionEncoding::kUtf16);
  const LspText utf8(line, PositionEncoding::kUtf8);
  struct Case {
    std::size_t character;
    std::size_t utf16_byte;  // where a UTF-16 client's character falls
  };
  for (const Case c : {Case{0, 0}, Case{2, 2}, Case{3, 4}, Case{5, 8}, Case{6, 9}, Case{99, 9}}) {
    EXPECT_EQ(utf16.ByteColumn(0, c.character), c.utf16_byte) << c.character;
    EXPECT_EQ(utf8.ByteColumn(0, c.character), std::min<std::size_t>(c.character, 9));
  }
  for (const auto& [byte, character] : {std::pair{0, 0}, {4, 3}, {8, 5}, {9, 6}, {12, 9}})
    EXPECT_EQ(utf16.Character(0, byte), static_cast<std::size_t>(character)) << byte;
  EXPECT_EQ(utf8.Character(0, 8), 8u);
}

TEST(LspTextTest, AChangeReplacesWhatLiesBetweenItsPositions) {
  struct Case {
    const char* before;
    TextPosition start;
    TextPosition end;
    const char* text;
    const char* after;
  };
  const Case cases[] = {
      {"Point 1\r\nLine 1 1\r\n", {0, 7}, {0, 7}, " 2 3", "Point 1 2 3\r\nLine 1 1\r\n"},
      {"Point 1\r\nLine 1 1\r\n", {0, 5}, {1, 4}, "", "Point 1 1\r\n"},
      {"Point 1\r\nLine 1 1\r\n", {1, 0}, {2, 0}, "", "Point 1\r\n"},
      // Past a line's end is its end; past the last line, the text's end.
      {"ab\ncd", {0, 50}, {0, 99}, "!", "ab!\ncd"},
      {"ab\ncd", {7, 0}, {9, 3}, "\nef", "ab\ncd\nef"},
      // Given backwards, the same range.
      {"abcd", {0, 3}, {0, 1}, "-", "a-d"},
      // Between the CR and the LF of a line end: the position is the line's end.
      {"ab\r\ncd", {0, 3}, {0, 3}, "x", "abx\r\ncd"},
      // After a two-unit character, in UTF-16.
      {"\xF0\x9F\x98\x80z", {0, 2}, {0, 3}, "y", "\xF0\x9F\x98\x80y"},
  };
  for (const Case& c : cases) {
    LspText text(c.before, PositionEncoding::kUtf16);
    text.line_count();  // the lines found before the change must not outlive it
    text.Change(c.start, c.end, c.text);
    EXPECT_EQ(text.bytes(), c.after) << c.before;
    const LspText fresh(c.after, PositionEncoding::kUtf16);
    ASSERT_EQ(text.line_count(), fresh.line_count()) << c.before;
    for (std::size_t i = 0; i < fresh.line_count(); ++i) EXPECT_EQ(text.Line(i), fresh.Line(i));
  }
}

}  // namespace
}  // namespace sbtool
