#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace sbtool {

// One message of a JSON-RPC stream framed as the Language Server Protocol frames it: header
// lines ("Content-Length: N"), a blank line, then N bytes of body.
struct RpcFrame {
  enum class Status {
    kMessage,    // `body` holds it
    kEnd,        // the stream ended (between messages or inside one)
    kMalformed,  // a header block without a usable length, or a body too large: `error` says
                 // which; the stream goes on after it
  };
  Status status = Status::kEnd;
  std::string body;
  std::string error;
};

// A body larger than this is skipped, not held: no model file comes near it.
inline constexpr std::size_t kMaxRpcBodyBytes = 64 * 1024 * 1024;

RpcFrame ReadRpcFrame(std::istream& in);
// Writes `body` framed, and flushes: the client waits for it.
void WriteRpcFrame(std::ostream& out, std::string_view body);

}  // namespace sbtool
