#pragma once

#include <functional>
#include <istream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

#include "sbtool/lsp/lsp_document.h"

namespace sbtool {

// `sbtool lsp`: the Language Server Protocol for model files. Each message in gets its
// answer; a message that is not JSON-RPC, or asks what cannot be answered, gets a JSON-RPC
// error and the server goes on. Documents are synchronised whole.
class LanguageServer {
 public:
  using Json = nlohmann::ordered_json;
  // Takes one message, serialised.
  using Send = std::function<void(std::string_view)>;

  // Serves `in` until the client's "exit" or the stream's end; returns the exit status (0
  // after a "shutdown" request, 1 otherwise, as the protocol asks).
  int Serve(std::istream& in, std::ostream& out);

  // One message's body; what goes back to the client goes to `send`.
  void Handle(std::string_view body, const Send& send);

  bool exited() const { return exited_; }
  int exit_status() const { return shut_down_ ? 0 : 1; }

 private:
  // The result of a request, or a JSON-RPC error thrown as RpcError.
  Json Answer(const std::string& method, const Json& params);
  void Notice(const std::string& method, Json& params, const Send& send);
  LspDocument& Document(const Json& params);
  void Publish(const LspDocument& document, const std::string& uri, const Json& version,
               const Send& send);

  std::map<std::string, LspDocument, std::less<>> documents_;
  bool initialized_ = false;
  bool shut_down_ = false;
  bool exited_ = false;
};

}  // namespace sbtool
