#include "sbtool/lsp/json_rpc_stream.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "platform/dos/find_file.h"
#include "platform/dos/system_call.h"

namespace sbtool {
namespace {

constexpr std::string_view kLengthHeader = "content-length:";
// What one read asks for: a pipe holds no more.
constexpr std::size_t kReadBytes = 64 * 1024;

RpcFrame WithStatus(RpcFrame::Status status, std::string error = {}) {
  RpcFrame frame;
  frame.status = status;
  frame.error = std::move(error);
  return frame;
}

// The length a header line gives, when it is a Content-Length line; -1 for a bad one.
std::optional<long long> LengthOf(std::string_view line) {
  if (line.size() < kLengthHeader.size() ||
      !wire::EqualIgnoringAsciiCase(line.substr(0, kLengthHeader.size()), kLengthHeader))
    return std::nullopt;  // Content-Type and headers yet to come
  std::string_view value = line.substr(kLengthHeader.size());
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error != std::errc() || end != value.data() + value.size() ||
      length > static_cast<std::size_t>(std::numeric_limits<long long>::max()))
    return -1;
  return static_cast<long long>(length);
}

}  // namespace

RpcFrame RpcReader::Take() {
  if (skipping_ > 0) {
    const std::size_t dropped = std::min(skipping_, buffer_.size() - start_);
    start_ += dropped;
    skipping_ -= dropped;
    if (skipping_ > 0) return WithStatus(RpcFrame::Status::kNone);
  }
  std::size_t pos = start_;
  bool any_header = false;
  long long length = -1;
  while (true) {
    const std::size_t end = buffer_.find('\n', pos);
    if (end == std::string::npos) {
      if (buffer_.size() - start_ <= kMaxRpcHeaderBytes) return WithStatus(RpcFrame::Status::kNone);
      start_ = buffer_.size();
      return WithStatus(RpcFrame::Status::kMalformed, "a header block longer than 64 KiB");
    }
    // A header line ends with CR LF, or LF alone from a lenient client.
    std::string_view line(buffer_.data() + pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    if (line.empty()) {
      if (any_header) break;
      start_ = pos;  // blank lines between messages
      continue;
    }
    any_header = true;
    if (const std::optional<long long> given = LengthOf(line)) length = *given;
  }
  if (length < 0) {
    start_ = pos;
    return WithStatus(RpcFrame::Status::kMalformed,
                      "a message without a valid Content-Length header");
  }
  const auto size = static_cast<std::size_t>(length);
  if (size > kMaxRpcBodyBytes) {
    start_ = pos;
    skipping_ = size;
    return WithStatus(RpcFrame::Status::kMalformed, "a message larger than 64 MiB");
  }
  if (buffer_.size() - pos < size) {
    // Room for the whole message at once, rather than twice the room by doubling.
    buffer_.reserve(pos + size + kReadBytes);
    return WithStatus(RpcFrame::Status::kNone);
  }
  RpcFrame frame = WithStatus(RpcFrame::Status::kMessage);
  frame.body = std::string_view(buffer_).substr(pos, size);
  start_ = pos + size;
  return frame;
}

bool RpcReader::Fill(Wait wait) {
  if (ended_) return false;
  // What was taken goes once it is half the buffer, so that each byte moves a bounded number
  // of times however long the message; the room a long message took goes with it.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
    if (buffer_.capacity() > kMaxRpcHeaderBytes + 2 * kReadBytes + buffer_.size())
      buffer_.shrink_to_fit();
  }
  if (wait == Wait::kNo) {
    pollfd ready{fd_, POLLIN, 0};
    if (wire::RetryInterrupted([&ready] { return ::poll(&ready, 1, 0); }) == 0)
      return false;  // an error is the read's to tell
  }
  const std::size_t held = buffer_.size();
  buffer_.resize(held + kReadBytes);
  const ssize_t got = wire::RetryInterrupted(
      [this, held] { return ::read(fd_, buffer_.data() + held, kReadBytes); });
  buffer_.resize(held + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  if (got <= 0) ended_ = true;  // the end, or a stream that can no longer be read
  return got > 0;
}

RpcFrame RpcReader::Next(Wait wait) {
  while (true) {
    RpcFrame frame = Take();
    if (frame.status != RpcFrame::Status::kNone) return frame;
    if (!Fill(wait)) return WithStatus(ended_ ? RpcFrame::Status::kEnd : RpcFrame::Status::kNone);
  }
}

void WriteRpcFrame(std::ostream& out, std::string_view body) {
  out << "Content-Length: " << body.size() << "\r\n\r\n" << body;
  out.flush();
}

}  // namespace sbtool
