#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/file_error.h"

namespace wire {

// How a text line ended.
enum class LineEnd : std::uint8_t {
  kCrLf,
  kCr,
  kLf,
  kNone,  // the file ended, or a Ctrl-Z, right after the line's text
};

// One line of a text file.
struct TextLine {
  static constexpr std::size_t kMaxLength = 255;

  std::string text;         // the line's first kMaxLength characters, without its end
  std::int32_t number = 0;  // 1 for the first line of the file
  std::size_t length = 0;   // the line's whole length, the skipped characters included
  LineEnd end = LineEnd::kNone;
};

// Sequential reading of a DOS text file, from a file or from memory. CR, LF and CR LF each
// end a line; a Ctrl-Z ends the file (the text before it on its line is still a line); only
// the first 255 characters of a line are kept and the rest of that line is skipped; a last
// line without an end is read. Failures are returned, never raised: the caller decides.
class TextReader {
 public:
  enum class OpenStatus { kOpened, kNotRegularFile, kFailed };

  // A reader with nothing to read.
  TextReader() = default;
  // Reads `bytes`, which must outlive the reader.
  explicit TextReader(std::string_view bytes);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens `path` read-only. A FIFO, device or directory is never read (so nothing can
  // block): it gives kNotRegularFile and stays closed. kFailed sets error(), also when there
  // is no memory for the buffer (run-time error 203).
  OpenStatus Open(const std::filesystem::path& path);

  // Reads the next line into `line`. False at the end of the file or after a failure.
  bool ReadLine(TextLine& line);

  // Closes the file; false (with error() set) when the system reports a failure.
  bool Close();

  // The first failure, if any; reading stops at it.
  const FileError& error() const { return error_; }

  // Whether reading stopped at a Ctrl-Z, and where it stands (line and column from 1).
  bool StoppedAtCtrlZ() const { return ctrl_z_line_ != 0; }
  std::int32_t CtrlZLine() const { return ctrl_z_line_; }
  std::size_t CtrlZColumn() const { return ctrl_z_column_; }
  // Whether anything but blanks, line ends and Ctrl-Z follows the Ctrl-Z. Reads the rest
  // of the file the first time; a failure there counts as nothing following.
  bool TextFollowsCtrlZ();

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Makes bytes available at cur_; false at the end or on a failure (reported at `site`).
  bool Fill(ErrorSite site);
  bool Available(ErrorSite site) { return cur_ != end_ || Fill(site); }
  // Reads up to the next line end or Ctrl-Z, keeping what fits in `line`.
  void TakeText(TextLine& line);
  void StopAtCtrlZ(const TextLine& line, bool at_line_start);

  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  const char* cur_ = nullptr;
  const char* end_ = nullptr;
  bool done_ = false;
  std::int32_t lines_read_ = 0;
  std::int32_t ctrl_z_line_ = 0;
  std::size_t ctrl_z_column_ = 0;
  bool ctrl_z_scanned_ = false;
  bool text_after_ctrl_z_ = false;
  FileError error_;
};

}  // namespace wire
