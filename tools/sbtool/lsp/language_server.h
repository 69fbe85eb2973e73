#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "sbtool/check/checked_file.h"
#include "sbtool/lsp/lsp_document.h"

namespace sbtool {

// `sbtool lsp`: the Language Server Protocol for model files. Each message in gets its
// answer; a message that is not JSON-RPC, or asks what cannot be answered, gets a JSON-RPC
// error and the server goes on. Changes are taken whole or in pieces; a document is checked
// and its diagnostics published once no message waits (or before a request is answered), so
// that a burst of changes is checked once, at its newest version.
class LanguageServer {
 public:
  using Json = nlohmann::ordered_json;
  // Takes one message, serialised.
  using Send = std::function<void(std::string_view)>;

  // At most `max_shown` warnings and notes are published for a document (0: all).
  explicit LanguageServer(std::size_t max_shown = kDefaultMaxDiagnostics) : max_shown_(max_shown) {}

  // Serves the messages that come on `in_fd` until the client's "exit" or the stream's end;
  // returns the exit status: 0 after a "shutdown" request and then "exit", 1 otherwise.
  int Serve(int in_fd, std::ostream& out);

  // One message's body; what goes back to the client goes to `send`. The diagnostics of a
  // change wait for PublishChanged().
  void Handle(std::string_view body, const Send& send);
  // Checks every document changed since its last diagnostics, and publishes them.
  void PublishChanged(const Send& send);

  bool exited() const { return exited_; }
  int exit_status() const { return exited_ && shut_down_ ? 0 : 1; }

 private:
  struct OpenDocument {
    LspDocument document;
    std::optional<std::int64_t> version;  // the newest change's, when the client gives one
    bool changed = true;                  // since its diagnostics were last published
  };

  // The result of a request, or a JSON-RPC error thrown as RpcError.
  Json Answer(const std::string& method, const Json& params);
  void Notice(const std::string& method, Json& params, const Send& send);
  void Change(Json& params);
  const LspDocument& Document(const Json& params) const;
  void Publish(OpenDocument& open, const Send& send);
  bool AnyChanged() const;

  std::size_t max_shown_ = kDefaultMaxDiagnostics;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  std::map<std::string, OpenDocument, std::less<>> documents_;
  bool initialized_ = false;
  bool shut_down_ = false;
  bool exited_ = false;
};

}  // namespace sbtool
