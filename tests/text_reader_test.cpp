/*
 * Checks how TextReader splits bytes into numbered lines, where Ctrl-Z stops it, how it cuts long
 * lines and what opening a file reports. The ReadAll helpers flatten each line into one string, so
 * a whole reading is compared at once with a list. Tests that need the length, the error or the
 * Ctrl-Z position ask the reader or the line directly. Input comes from memory except where the
 * file system itself matters, and there a TempDir holds the files.
 */
#include "platform/dos/text_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace wire {
namespace {

// Every line a reader gives, as "number:text:end" with the end as CRLF, CR, LF or -.
std::vector<std::string> ReadAll(TextReader& reader) {
  std::vector<std::string> lines;
  TextLine line;
  while (reader.ReadLine(line)) {
    // Indexed by the value of line.end, so the order here must match the order of LineEnd's
    // enumerators.
    static constexpr const char* kEnds[] = {"CRLF", "CR", "LF", "-"};
    lines.push_back(std::to_string(line.number) + ":" + line.text + ":" +
                    kEnds[static_cast<int>(line.end)]);
  }
  return lines;
}

std::vector<std::string> ReadAll(std::string_view bytes) {
  TextReader reader(bytes);
  return ReadAll(reader);
}

using Lines = std::vector<std::string>;

TEST(TextReaderTest, CrLfCrAndLfEachEndALine) {
  EXPECT_EQ(ReadAll("a\r\nb\rc\nd"), (Lines{"1:a:CRLF", "2:b:CR", "3:c:LF", "4:d:-"}));
  // The bytes split as a LF, an empty line before CR, b CR, then an empty line before CR LF: only
  // CR directly followed by LF counts as one end.
  EXPECT_EQ(ReadAll("a\n\rb\r\r\n"), (Lines{"1:a:LF", "2::CR", "3:b:CR", "4::CRLF"}))
      << "LF CR is two line ends; CR CR LF an empty line between";
  EXPECT_EQ(ReadAll("x\r\n"), (Lines{"1:x:CRLF"})) << "no empty line after the last end";
  EXPECT_EQ(ReadAll(""), Lines{});
  // The explicit lengths keep the NUL inside the text. Without them both literals would stop at
  // it.
  EXPECT_EQ(ReadAll(std::string_view("a\0b\r", 4)), (Lines{std::string("1:a\0b:CR", 8)}));
}

// A line's end is found wherever it stands, among the characters nearest to the ones that
// end a line (a tab, ESC, DEL, bytes with the high bit) and among plain text.
TEST(TextReaderTest, FindsALineEndAtAnyOffsetAmongAnyCharacters) {
  const std::string fillers[] = {"abcdefghijklmnopqrstuvwxyz", std::string(26, '\t'),
                                 std::string(26, '\x1B'),      std::string(26, '\x7F'),
                                 std::string(26, '\x80'),      std::string(26, '\x9A'),
                                 std::string(26, '\xFF')};
  for (const std::string& filler : fillers) {
    // Each filler has 26 characters, so even at offset 20 six are left and the second line is
    // never empty.
    for (std::size_t offset = 0; offset <= 20; ++offset) {
      const std::string text = filler.substr(0, offset);
      const std::string rest = filler.substr(offset);
      for (const auto& [end, name] :
           {std::pair{"\r\n", "CRLF"}, std::pair{"\r", "CR"}, std::pair{"\n", "LF"}}) {
        EXPECT_EQ(ReadAll(text + end + rest), (Lines{"1:" + text + ":" + name, "2:" + rest + ":-"}))
            << "offset " << offset << ", filler " << static_cast<int>(filler[0]);
      }
      const std::string bytes = text + "\x1A" + rest;
      TextReader stopped(bytes);
      // At offset 0 no text stands before the Ctrl-Z, so no line is given at all. Otherwise the
      // text before it is a last line without an end.
      EXPECT_EQ(ReadAll(stopped), offset == 0 ? Lines{} : Lines{"1:" + text + ":-"});
      // Columns count from 1: after three characters of text the Ctrl-Z stands in column 4.
      EXPECT_EQ(stopped.CtrlZColumn(), offset + 1);
    }
  }
}

TEST(TextReaderTest, CtrlZEndsTheFileButNotTheTextBeforeIt) {
  // The literal is split because a hex escape takes every hex digit that follows, and the d would
  // become part of it.
  TextReader mid_line(
      "a\r\nbc\x1A"
      "d\r\ne");
  EXPECT_EQ(ReadAll(mid_line), (Lines{"1:a:CRLF", "2:bc:-"}));
  EXPECT_EQ(mid_line.CtrlZLine(), 2);
  EXPECT_EQ(mid_line.CtrlZColumn(), 3u);
  EXPECT_TRUE(mid_line.TextFollowsCtrlZ());

  TextReader line_start("a\r\n\x1A\r\n\x1A");
  EXPECT_EQ(ReadAll(line_start), (Lines{"1:a:CRLF"}));
  EXPECT_EQ(line_start.CtrlZLine(), 2);
  EXPECT_EQ(line_start.CtrlZColumn(), 1u);
  EXPECT_FALSE(line_start.TextFollowsCtrlZ()) << "line ends and Ctrl-Z are not text";

  TextReader none("a");
  // The lines do not matter here; reading to the end does, since only then is it settled that no
  // Ctrl-Z stopped the reader.
  ReadAll(none);
  EXPECT_FALSE(none.StoppedAtCtrlZ());
}

TEST(TextReaderTest, KeepsTheFirst255CharactersAndSkipsTheRestOfTheLine) {
  const std::string long_line = std::string(255, 'a') + std::string(100'000, 'b');
  const std::string bytes = long_line + "\r\nnext\x1A" + std::string(300, 'c');
  TextReader reader(bytes);
  TextLine line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line.text, std::string(255, 'a'));
  // The length counts the whole line, 100,255 characters, although the text keeps only 255 of
  // them.
  EXPECT_EQ(line.length, long_line.size());
  EXPECT_EQ(line.end, LineEnd::kCrLf);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line.text, "next");
  EXPECT_EQ(line.number, 2);
  // The 300 characters after the Ctrl-Z must not turn up as a third line.
  EXPECT_FALSE(reader.ReadLine(line));
}

TEST(TextReaderTest, ReadsAFileAcrossBufferBoundaries) {
  // Lines of 7 bytes never line up with the buffer, so CR and LF fall on both sides of it.
  std::string bytes;
  // This makes 280,000 bytes.
  for (int i = 0; i < 40'000; ++i) bytes += "12345\r\n";
  const test::TempDir dir;
  TextReader reader;
  ASSERT_EQ(reader.Open(dir.Write("big.SB", bytes)), TextReader::OpenStatus::kOpened);
  TextLine line;
  int count = 0;
  while (reader.ReadLine(line)) {
    ++count;
    ASSERT_EQ(line.text, "12345");
    ASSERT_EQ(line.end, LineEnd::kCrLf) << "line " << line.number;
  }
  // A CR LF torn apart at a boundary would show as a wrong end above or as extra lines in this
  // count.
  EXPECT_EQ(count, 40'000);
  EXPECT_FALSE(reader.error().Failed());
  EXPECT_TRUE(reader.Close());
}

TEST(TextReaderTest, NeverReadsADirectoryOrAFifo) {
  const test::TempDir dir;
  const auto fifo = dir.path() / "Fifo.SB";
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
  // plain blocking open would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& path : {fifo, dir.path()}) {
    TextReader reader;
    EXPECT_EQ(reader.Open(path), TextReader::OpenStatus::kNotRegularFile) << path;
  }
}

TEST(TextReaderTest, AFailedOpenGivesTheDosErrorAtTheOpenSite) {
  const test::TempDir dir;
  TextReader missing;
  ASSERT_EQ(missing.Open(dir.path() / "none.SB"), TextReader::OpenStatus::kFailed);
  EXPECT_EQ(missing.error().code, kErrorFileNotFound);
  EXPECT_EQ(missing.error().site, error_site::kFileOpen);
  TextReader no_path;
  // Here a regular file stands where a directory is needed, which gives path not found, while a
  // missing name in an existing directory gives file not found.
  ASSERT_EQ(no_path.Open(dir.Write("file", "") / "x.SB"), TextReader::OpenStatus::kFailed);
  EXPECT_EQ(no_path.error().code, kErrorPathNotFound);
}

}  // namespace
}  // namespace wire
