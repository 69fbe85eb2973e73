#include "sbtool/lsp/json_rpc_stream.h"

#include <charconv>

#include "platform/dos/find_file.h"

namespace sbtool {
namespace {

constexpr std::string_view kLengthHeader = "content-length:";

// A header line without its end (CR LF, or LF alone from a lenient client).
bool ReadHeaderLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

RpcFrame ReadRpcFrame(std::istream& in) {
  RpcFrame frame;
  std::string line;
  bool any_header = false;
  bool has_length = false;
  std::size_t length = 0;
  while (true) {
    if (!ReadHeaderLine(in, line)) return frame;  // kEnd
    if (line.empty()) {
      if (!any_header) continue;  // blank lines between messages
      break;
    }
    any_header = true;
    if (line.size() < kLengthHeader.size() ||
        !wire::EqualIgnoringAsciiCase(std::string_view(line).substr(0, kLengthHeader.size()),
                                      kLengthHeader))
      continue;  // Content-Type and headers yet to come
    std::string_view value = std::string_view(line).substr(kLengthHeader.size());
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    has_length = error == std::errc() && end == value.data() + value.size();
  }
  frame.status = RpcFrame::Status::kMalformed;
  if (!has_length) {
    frame.error = "a message without a valid Content-Length header";
    return frame;
  }
  if (length > kMaxRpcBodyBytes) {
    in.ignore(static_cast<std::streamsize>(length));
    frame.error = "a message larger than 64 MiB";
    return frame;
  }
  frame.body.resize(length);
  in.read(frame.body.data(), static_cast<std::streamsize>(length));
  if (static_cast<std::size_t>(in.gcount()) != length) {
    frame.status = RpcFrame::Status::kEnd;
    return frame;
  }
  frame.status = RpcFrame::Status::kMessage;
  return frame;
}

void WriteRpcFrame(std::ostream& out, std::string_view body) {
  out << "Content-Length: " << body.size() << "\r\n\r\n" << body;
  out.flush();
}

}  // namespace sbtool
