#include "sbtool/lsp/language_server.h"

#include <new>
#include <stdexcept>

#include "sbtool/lsp/json_rpc_stream.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

using Json = LanguageServer::Json;

// JSON-RPC's error codes, and the protocol's own.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestFailed = -32803;

struct RpcError : std::runtime_error {
  RpcError(int code, const std::string& message) : std::runtime_error(message), code(code) {}
  int code;
};

Json ErrorReply(const Json& id, int code, const std::string& message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

const Json& Member(const Json& object, const char* name) {
  if (!object.is_object() || !object.contains(name))
    throw RpcError(kInvalidParams, Message({"missing '", name, "'"}));
  return object[name];
}

std::string StringMember(const Json& object, const char* name) {
  const Json& value = Member(object, name);
  if (!value.is_string()) throw RpcError(kInvalidParams, Message({"'", name, "' is no string"}));
  return value.get<std::string>();
}

std::string TakeString(Json& object, const char* name) {
  StringMember(object, name);  // it is one
  return std::move(object[name].get_ref<std::string&>());
}

std::int32_t LineOf(const Json& position) {
  const Json& line = Member(position, "line");
  if (!line.is_number_integer()) throw RpcError(kInvalidParams, "'line' is no integer");
  return line.get<std::int32_t>();
}

// The last line a range covers: one that ends at the start of a line stops before it.
std::int32_t LastLineOf(const Json& range) {
  const Json& end = Member(range, "end");
  const std::int32_t last = LineOf(end);
  const std::int32_t first = LineOf(Member(range, "start"));
  return end.value("character", 0) == 0 && last > first ? last - 1 : last;
}

void SendJson(const LanguageServer::Send& send, const Json& message) {
  send(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string JsonText(std::string_view text) {
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json Capabilities() {
  return {{"capabilities",
           {{"textDocumentSync", {{"openClose", true}, {"change", 1}}},
            {"documentFormattingProvider", true},
            {"documentRangeFormattingProvider", true},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix", "source.fixAll"}}}},
            {"hoverProvider", true},
            {"definitionProvider", true},
            {"referencesProvider", true},
            {"documentSymbolProvider", true}}},
          {"serverInfo", {{"name", "sbtool"}}}};
}

}  // namespace

int LanguageServer::Serve(std::istream& in, std::ostream& out) {
  const Send send = [&out](std::string_view message) { WriteRpcFrame(out, message); };
  while (!exited_) {
    const RpcFrame frame = ReadRpcFrame(in);
    if (frame.status == RpcFrame::Status::kEnd) break;
    if (frame.status == RpcFrame::Status::kMalformed) {
      SendJson(send, ErrorReply(nullptr, kParseError, frame.error));
      continue;
    }
    Handle(frame.body, send);
  }
  return exit_status();
}

void LanguageServer::Handle(std::string_view body, const Send& send) {
  Json message = Json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    SendJson(send, ErrorReply(nullptr, kParseError, "the message is not JSON"));
    return;
  }
  const bool has_id = message.is_object() && message.contains("id") &&
                      (message["id"].is_number_integer() || message["id"].is_string());
  const Json id = has_id ? message["id"] : Json(nullptr);
  if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
    // A response to a request of ours (we send none) or no message at all.
    if (!(message.is_object() && (message.contains("result") || message.contains("error"))))
      SendJson(send, ErrorReply(id, kInvalidRequest, "not a JSON-RPC request or notification"));
    return;
  }
  const std::string method = message["method"].get<std::string>();
  // Taken, not copied: a document's whole text rides in it at every change.
  Json params = message.contains("params") ? std::move(message["params"]) : Json::object();
  try {
    if (!has_id) {
      Notice(method, params, send);
      return;
    }
    SendJson(send, {{"jsonrpc", "2.0"}, {"id", id}, {"result", Answer(method, params)}});
  } catch (const RpcError& error) {
    if (has_id) SendJson(send, ErrorReply(id, error.code, error.what()));
  } catch (const std::bad_alloc&) {
    documents_.clear();  // what memory there is goes to answering
    if (has_id) SendJson(send, ErrorReply(id, kInternalError, "out of memory"));
  } catch (const std::exception& error) {
    if (has_id) SendJson(send, ErrorReply(id, kInvalidParams, error.what()));
  }
}

LspDocument& LanguageServer::Document(const Json& params) {
  const std::string uri = StringMember(Member(params, "textDocument"), "uri");
  const auto found = documents_.find(uri);
  if (found == documents_.end())
    throw RpcError(kRequestFailed, Message({"no open document ", uri}));
  return found->second;
}

void LanguageServer::Publish(const LspDocument& document, const std::string& uri,
                             const Json& version, const Send& send) {
  // Written as text: a full-size model has some 16000 diagnostics, which as a tree of JSON
  // values cost the server ten times the check.
  std::string message =
      Message({R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)",
               JsonText(uri)});
  if (version.is_number_integer())
    message = Message({message, R"(,"version":)", std::to_string(version.get<std::int64_t>())});
  message += R"(,"diagnostics":)";
  document.AppendDiagnostics(message);
  message += "}}";
  send(message);
}

Json LanguageServer::Answer(const std::string& method, const Json& params) {
  if (method == "initialize") {
    initialized_ = true;
    return Capabilities();
  }
  if (!initialized_) throw RpcError(kServerNotInitialized, "initialize comes first");
  if (shut_down_) throw RpcError(kInvalidRequest, "the server is shut down");
  if (method == "shutdown") {
    shut_down_ = true;
    return nullptr;
  }
  std::string error;
  if (method == "textDocument/formatting") {
    if (auto edits = Document(params).Formatting(error)) return *edits;
    throw RpcError(kRequestFailed, Message({"sbtool fmt cannot write the file: ", error}));
  }
  if (method == "textDocument/rangeFormatting") {
    const Json& range = Member(params, "range");
    if (auto edits = Document(params).RangeFormatting(LineOf(Member(range, "start")),
                                                      LastLineOf(range), error))
      return *edits;
    throw RpcError(kRequestFailed, Message({"sbtool fmt cannot write the lines: ", error}));
  }
  if (method == "textDocument/codeAction") {
    const Json& range = Member(params, "range");
    return Document(params).CodeActions(LineOf(Member(range, "start")), LastLineOf(range));
  }
  if (method == "textDocument/hover") return Document(params).Hover(Member(params, "position"));
  if (method == "textDocument/definition")
    return Document(params).Definition(Member(params, "position"));
  if (method == "textDocument/references") {
    const Json context = params.value("context", Json::object());
    return Document(params).References(Member(params, "position"),
                                       context.value("includeDeclaration", false));
  }
  if (method == "textDocument/documentSymbol") return Document(params).Symbols();
  throw RpcError(kMethodNotFound, Message({"no method ", method}));
}

void LanguageServer::Notice(const std::string& method, Json& params, const Send& send) {
  if (method == "exit") {
    exited_ = true;
    return;
  }
  if (!initialized_ || shut_down_) return;
  if (method == "textDocument/didOpen") {
    Member(params, "textDocument");
    Json& item = params["textDocument"];
    const std::string uri = StringMember(item, "uri");
    std::string text = TakeString(item, "text");
    documents_.erase(uri);
    const auto [document, inserted] = documents_.try_emplace(uri, uri, std::move(text));
    Publish(document->second, uri, item.value("version", Json(nullptr)), send);
  } else if (method == "textDocument/didChange") {
    LspDocument& document = Document(params);
    Member(params, "contentChanges");
    Json& changes = params["contentChanges"];
    // Whole documents only, as the server asks: the last one is the text now.
    if (!changes.is_array() || changes.empty()) return;
    document.Replace(TakeString(changes.back(), "text"));
    const Json& item = Member(params, "textDocument");
    Publish(document, StringMember(item, "uri"), item.value("version", Json(nullptr)), send);
  } else if (method == "textDocument/didClose") {
    const std::string uri = StringMember(Member(params, "textDocument"), "uri");
    documents_.erase(uri);
    SendJson(send, {{"jsonrpc", "2.0"},
                    {"method", "textDocument/publishDiagnostics"},
                    {"params", {{"uri", uri}, {"diagnostics", Json::array()}}}});
  }
}

}  // namespace sbtool
