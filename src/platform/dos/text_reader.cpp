#include "platform/dos/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/dos/system_call.h"

namespace wire {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1A';

bool EndsText(char c) {
  return c == kCr || c == kLf || c == kCtrlZ;
}

// The first character in [from, to) that ends a line's text, or `to`. Every such character
// is below 0x1B, so eight characters at a time are passed while none of them is: in a word
// x, (x - 0x1B in every byte) & ~x & 0x80 in every byte is nonzero exactly when some byte is
// below 0x1B (exact for any bound up to 0x80).
const char* FindTextEnd(const char* from, const char* to) {
  constexpr std::uint64_t kEveryByte = 0x0101'0101'0101'0101ull;
  constexpr std::uint64_t kBelow = kEveryByte * (static_cast<unsigned char>(kCtrlZ) + 1u);
  constexpr std::uint64_t kHighBits = kEveryByte * 0x80u;
  for (; to - from >= 8; from += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, from, sizeof word);
    if (((word - kBelow) & ~word & kHighBits) != 0) break;
  }
  return std::find_if(from, to, EndsText);
}

}  // namespace

TextReader::TextReader(std::string_view bytes)
    : cur_(bytes.data()), end_(bytes.data() + bytes.size()) {}

TextReader::~TextReader() {
  if (fd_ >= 0) ::close(fd_);
}

TextReader::OpenStatus TextReader::Open(const std::filesystem::path& path) {
  // O_NONBLOCK keeps a FIFO from blocking the open; it is never read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error_ = FileErrorFromErrno(errno, error_site::kFileOpen);
    return OpenStatus::kFailed;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error_ = FileErrorFromErrno(errno, error_site::kFileOpen);
    ::close(fd);
    return OpenStatus::kFailed;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return OpenStatus::kNotRegularFile;
  }
  // A regular file reads the same either way; blocking reads keep EAGAIN out of the way.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  buffer_.reset(new (std::nothrow) char[kBufferSize]);
  if (buffer_ == nullptr) {
    error_ = FileError{kErrorOutOfMemory, error_site::kFileOpen};
    ::close(fd);
    return OpenStatus::kFailed;
  }
  fd_ = fd;
  cur_ = end_ = buffer_.get();
  return OpenStatus::kOpened;
}

bool TextReader::Fill(ErrorSite site) {
  if (fd_ < 0 || error_.Failed()) return false;
  const ssize_t n = RetryInterrupted([&] { return ::read(fd_, buffer_.get(), kBufferSize); });
  if (n < 0) {
    error_ = FileErrorFromErrno(errno, site);
    done_ = true;
    return false;
  }
  cur_ = buffer_.get();
  end_ = cur_ + n;
  return n > 0;
}

bool TextReader::ReadLine(TextLine& line) {
  // Testing for the end is the first read of a line: its failure is reported as such.
  if (done_ || !Available(error_site::kFileEof)) return false;
  if (*cur_ == kCtrlZ) {
    StopAtCtrlZ(line, true);
    return false;
  }
  // All the room a line can need, at once: a line never fails half-read for want of memory.
  try {
    line.text.reserve(TextLine::kMaxLength);
  } catch (const std::bad_alloc&) {
    error_ = FileError{kErrorOutOfMemory, error_site::kFileRead};
    done_ = true;
    return false;
  }
  line.text.clear();
  line.length = 0;
  line.number = ++lines_read_;
  line.end = LineEnd::kNone;
  TakeText(line);
  if (error_.Failed()) return false;
  if (cur_ == end_) return true;  // the last line has no end
  const char c = *cur_;
  if (c == kCtrlZ) {
    StopAtCtrlZ(line, false);
    return true;
  }
  ++cur_;
  if (c == kLf) {
    line.end = LineEnd::kLf;
    return true;
  }
  line.end = LineEnd::kCr;
  if (Available(error_site::kFileRead) && *cur_ == kLf) {
    ++cur_;
    line.end = LineEnd::kCrLf;
  }
  return !error_.Failed();
}

void TextReader::TakeText(TextLine& line) {
  while (Available(error_site::kFileRead)) {
    const char* stop = FindTextEnd(cur_, end_);
    const auto run = static_cast<std::size_t>(stop - cur_);
    const std::size_t room = TextLine::kMaxLength - line.text.size();
    line.text.append(cur_, std::min(run, room));
    line.length += run;
    cur_ = stop;
    if (stop != end_) return;
  }
}

void TextReader::StopAtCtrlZ(const TextLine& line, bool at_line_start) {
  done_ = true;
  ctrl_z_line_ = at_line_start ? lines_read_ + 1 : line.number;
  ctrl_z_column_ = at_line_start ? 1 : line.length + 1;
}

bool TextReader::TextFollowsCtrlZ() {
  if (!StoppedAtCtrlZ() || ctrl_z_scanned_) return text_after_ctrl_z_;
  ctrl_z_scanned_ = true;
  ++cur_;  // past the Ctrl-Z itself
  const auto is_text = [](char c) { return c != ' ' && c != '\t' && !EndsText(c); };
  while (!text_after_ctrl_z_ && (cur_ != end_ || Fill(error_site::kFileRead))) {
    text_after_ctrl_z_ = std::any_of(cur_, end_, is_text);
    cur_ = end_;
  }
  return text_after_ctrl_z_;
}

bool TextReader::Close() {
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  fd_ = -1;
  // After EINTR the descriptor is gone all the same on Linux; only a real failure counts.
  if (result != 0 && errno != EINTR) {
    error_ = FileErrorFromErrno(errno, error_site::kFileClose);
    return false;
  }
  return true;
}

}  // namespace wire
