#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace sbtool {

// One message of a JSON-RPC stream framed as the Language Server Protocol frames it: header
// lines ("Content-Length: N"), a blank line, then N bytes of body.
struct RpcFrame {
  enum class Status {
    kMessage,    // `body` holds it (until the reader's next call)
    kNone,       // no whole message has come yet (only when not waiting for one)
    kEnd,        // the stream ended (between messages or inside one)
    kMalformed,  // a header block without a usable length, or a body too large: `error` says
                 // which; the stream goes on after it
  };
  Status status = Status::kEnd;
  std::string_view body;  // inside the reader's buffer: a long message is never copied
  std::string error;
};

// A body larger than this is skipped, not held: no model file comes near it.
inline constexpr std::size_t kMaxRpcBodyBytes = 64 * 1024 * 1024;
// A header block longer than this is no header block: it is dropped, not held.
inline constexpr std::size_t kMaxRpcHeaderBytes = 64 * 1024;

// Reads the messages that come on a file descriptor, and tells a message that has come from
// one yet to come: a server that knows nothing is waiting can answer the newest state.
class RpcReader {
 public:
  enum class Wait { kNo, kYes };

  explicit RpcReader(int fd) : fd_(fd) {}

  // The next message. With Wait::kNo, kNone when no whole message can be read without
  // blocking; with Wait::kYes, it blocks until one has come or the stream ends.
  RpcFrame Next(Wait wait);

 private:
  // A message whole in the buffer, else kNone.
  RpcFrame Take();
  // Appends what the descriptor has (blocking for some with Wait::kYes); false when nothing
  // came: the stream ended, or (with Wait::kNo) nothing was there.
  bool Fill(Wait wait);

  int fd_ = -1;
  std::string buffer_;
  std::size_t start_ = 0;     // of what is yet to be taken
  std::size_t skipping_ = 0;  // bytes of a body too large, still to be dropped as they come
  bool ended_ = false;
};

// Writes `body` framed, and flushes: the client waits for it.
void WriteRpcFrame(std::ostream& out, std::string_view body);

}  // namespace sbtool
