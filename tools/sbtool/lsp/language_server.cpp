/*
 * Runs a language server over a framed message stream: it reads a message, checks its shape, and
 * hands it on as a request, which gets one reply, or as a notification, which gets none. Open
 * documents live in a map by URI; notifications change them and mark them changed, and requests
 * read them. Diagnostics are owed while a document is marked, and go out when no message waits or
 * before a request is answered. The helpers that read parameters throw RpcError, which one place
 * turns into a reply or a log message. Requests other than "initialize" are refused until it has
 * come, and after "shutdown".
 */
#include "sbtool/lsp/language_server.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "sbtool/lsp/json_rpc_stream.h"
#include "sbtool/lsp/point_rename.h"
#include "sbtool/lsp/record_typing.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

using Json = LanguageServer::Json;

// JSON-RPC's error codes, and the protocol's own.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
// Thrown by the helpers below when a parameter is missing or has the wrong type or range.
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;
// For a request that is well formed but cannot be done, such as one for a document that is not
// open.
constexpr int kRequestFailed = -32803;

// The protocol's uinteger, which lines and characters are.
constexpr std::int64_t kMaxPositionValue = std::numeric_limits<std::int32_t>::max();
// The protocol's MessageType.Error, for what a notification cannot be answered with.
constexpr int kLogError = 1;
// The protocol's TextDocumentSyncKind.Incremental: a change comes as ranges and their text.
constexpr int kIncrementalSync = 2;

// How deep a message's values may nest. The protocol's nest a handful deep; the JSON library
// copies and compares values by recursion, which a deeper message would run out of stack in.
constexpr std::size_t kMaxNesting = 64;

// Whether the JSON text `body` opens more than `most` lists and objects inside one another.
bool NestsDeeperThan(std::string_view body, std::size_t most) {
  // One pass with a counter, so the check itself needs no stack however deep the text nests. It
  // does not match kinds of bracket or judge the syntax, which is the parser's work: [{"a":"[["}]
  // reaches depth 2, as the brackets in the string do not count.
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > most) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closing bracket cannot take the count below zero, where it would wrap round to a
      // huge depth.
      --depth;
    }
  }
  return false;
}

// Carries a JSON-RPC error code from wherever a request fails up to Handle(), which alone catches
// it.
struct RpcError : std::runtime_error {
  RpcError(int code, const std::string& message) : std::runtime_error(message), code(code) {}
  int code;
};

// `id` is null where the request's own could not be read, as JSON-RPC asks.
Json ErrorReply(const Json& id, int code, const std::string& message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

// A value as a message quotes it: short, whatever the client sent (a list or an object only
// named, since one may nest deeper than writing it out could go).
std::string Shown(const Json& value) {
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  constexpr std::size_t kShown = 40;
  // A string is cut before it is written out, so a whole document sent in the wrong place is not
  // copied and escaped. Keeping 41 characters, one past the limit, makes the text too long for the
  // test below, which then marks the cut with "...". The cut may split a UTF-8 character, which
  // the replace handler turns into a substitute where dump() would otherwise throw.
  std::string text =
      (value.is_string() ? Json(value.get_ref<const std::string&>().substr(0, kShown + 1)) : value)
          .dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > kShown) text = Message({std::string_view(text).substr(0, kShown), "..."});
  return text;
}

// The reference points into `object` and lives no longer than it. The test for presence has to
// come first: on a const object, operator[] with a key that is not there is undefined.
const Json& Member(const Json& object, const char* name) {
  if (!object.is_object() || !object.contains(name))
    throw RpcError(kInvalidParams, Message({"'", name, "' is missing"}));
  return object[name];
}

std::string StringMember(const Json& object, const char* name) {
  const Json& value = Member(object, name);
  if (!value.is_string())
    throw RpcError(kInvalidParams, Message({"'", name, "' is ", Shown(value), ", not a string"}));
  return value.get<std::string>();
}

// Moves the string out, so the member is left in an unspecified state and is to be taken only
// once. StringMember() is called for its check, which throws before anything is moved.
std::string TakeString(Json& object, const char* name) {
  StringMember(object, name);  // it is one
  return std::move(object[name].get_ref<std::string&>());
}

// A line or a character: a whole number in the protocol's range, whatever the client sent.
std::size_t PositionValue(const Json& position, const char* name) {
  const Json& value = Member(position, name);
  // A fraction fails both tests, even 1.0. A number too large for this one also reaches the next,
  // since is_number_integer() holds for unsigned values too: 3000000000 then fails the upper
  // bound, and 18446744073709551615 reads as -1 and fails the lower.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= kMaxPositionValue)
    return value.get<std::size_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
      value.get<std::int64_t>() <= kMaxPositionValue)
    return static_cast<std::size_t>(value.get<std::int64_t>());
  throw RpcError(kInvalidParams,
                 Message({"'", name, "' is ", Shown(value),
                          ", not a whole number from 0 to 2147483647 as positions are"}));
}

TextPosition PositionOf(const Json& position) {
  return {PositionValue(position, "line"), PositionValue(position, "character")};
}

// The lines a range covers: one that ends at the start of a line stops before it.
std::pair<std::size_t, std::size_t> LinesOf(const Json& range) {
  const TextPosition start = PositionOf(Member(range, "start"));
  const TextPosition end = PositionOf(Member(range, "end"));
  const std::size_t first = std::min(start.line, end.line);
  const std::size_t last = std::max(start.line, end.line);
  const bool ends_at_line_start = (end.line > start.line ? end : start).character == 0;
  return {first, ends_at_line_start && last > first ? last - 1 : last};
}

bool BoolMember(const Json& object, const char* name) {
  // A missing member counts as false, unlike in Member(), but one of the wrong type is still an
  // error.
  if (!object.is_object() || !object.contains(name)) return false;
  const Json& value = object[name];
  if (!value.is_boolean())
    throw RpcError(kInvalidParams,
                   Message({"'", name, "' is ", Shown(value), ", not true or false"}));
  return value.get<bool>();
}

void SendJson(const LanguageServer::Send& send, const Json& message) {
  // Error texts may quote bytes that are not valid UTF-8, or a character cut in half; replacing
  // them keeps dump() from throwing while a reply is being written.
  send(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string JsonText(std::string_view text) {
  // Gives the text with its quotes and escapes, ready to be set into JSON written by hand.
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Whether the client counts a position's characters in UTF-8 bytes: it says so among the
// encodings it offers (the protocol's own list, or the older offsetEncoding of some clients).
bool OffersUtf8(const Json& params) {
  if (!params.is_object() || !params.contains("capabilities")) return false;
  const Json& capabilities = params["capabilities"];
  // The test for a list comes first, so a client that sends something else here is taken to offer
  // nothing and its "initialize" still succeeds.
  const auto offers = [](const Json& list) {
    return list.is_array() && std::find(list.begin(), list.end(), Json("utf-8")) != list.end();
  };
  if (!capabilities.is_object()) return false;
  if (capabilities.contains("offsetEncoding") && offers(capabilities["offsetEncoding"]))
    return true;
  return capabilities.contains("general") && capabilities["general"].is_object() &&
         capabilities["general"].contains("positionEncodings") &&
         offers(capabilities["general"]["positionEncodings"]);
}

Json Capabilities(PositionEncoding encoding) {
  // The same name goes out under both keys, "positionEncoding" and the older "offsetEncoding", so
  // that a client of either kind learns which one was chosen.
  const char* encoding_name = encoding == PositionEncoding::kUtf8 ? "utf-8" : "utf-16";
  return {{"capabilities",
           {{"positionEncoding", encoding_name},
            {"textDocumentSync", {{"openClose", true}, {"change", kIncrementalSync}}},
            {"documentFormattingProvider", true},
            {"documentRangeFormattingProvider", true},
            {"documentOnTypeFormattingProvider",
             {{"firstTriggerCharacter", " "}, {"moreTriggerCharacter", {"\t"}}}},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix", "source.fixAll"}}}},
            {"completionProvider", Json::object()},
            {"hoverProvider", true},
            {"definitionProvider", true},
            {"referencesProvider", true},
            {"renameProvider", true},
            {"foldingRangeProvider", true},
            {"documentSymbolProvider", true}}},
          {"offsetEncoding", encoding_name},
          {"serverInfo", {{"name", "sbtool"}}}};
}

// The open document of the server's `documents` that `params` name, or the request fails.
template <class Documents>
auto& OpenDocumentIn(Documents& documents, const Json& params) {
  // A template, so that it gives a const document to requests and one that can be changed to
  // Change(). The reference stays good until that document is erased from the map.
  const std::string uri = StringMember(Member(params, "textDocument"), "uri");
  const auto found = documents.find(uri);
  if (found == documents.end()) throw RpcError(kRequestFailed, Message({"no open document ", uri}));
  return found->second;
}

// The version a text document item gives, if it gives a whole number for one.
std::optional<std::int64_t> VersionOf(const Json& item) {
  // The conditional yields a temporary, whose life the const reference extends to the end of the
  // function. A version that is missing, null or a fraction gives nothing, not an error.
  const Json& version = item.contains("version") ? item["version"] : Json(nullptr);
  return version.is_number_integer() ? std::optional(version.get<std::int64_t>()) : std::nullopt;
}

}  // namespace

int LanguageServer::Serve(int in_fd, std::ostream& out) {
  const Send send = [&out](std::string_view message) { WriteRpcFrame(out, message); };
  RpcReader reader(in_fd);
  while (!exited_) {
    // With diagnostics owed, only what has already come is read: once nothing waits, the
    // newest versions are checked.
    const RpcFrame frame = reader.Next(AnyChanged() ? RpcReader::Wait::kNo : RpcReader::Wait::kYes);
    switch (frame.status) {
      // Comes only while diagnostics are owed, as otherwise the reader waits. Publishing clears
      // the marks, so the next pass waits for input and the loop does not spin.
      case RpcFrame::Status::kNone:
        PublishChanged(send);
        break;
      case RpcFrame::Status::kEnd:
        // The stream ended without "exit", so the status is 1 even after a "shutdown".
        PublishChanged(send);
        return exit_status();
      case RpcFrame::Status::kMalformed:
        SendJson(send, ErrorReply(nullptr, kParseError, frame.error));
        break;
      case RpcFrame::Status::kMessage:
        // The body is a view into the reader's buffer; Handle() is done with it before Next() is
        // called again and may move it.
        Handle(frame.body, send);
        break;
    }
  }
  return exit_status();
}

void LanguageServer::Handle(std::string_view body, const Send& send) {
  // Comes before the parse, so that no deeply nested value is ever built, copied or destroyed.
  if (NestsDeeperThan(body, kMaxNesting)) {
    SendJson(send,
             ErrorReply(nullptr, kInvalidRequest, "a message whose values nest more than 64 deep"));
    return;
  }
  // With exceptions turned off, a syntax error gives a discarded value, which is tested next.
  Json message = Json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    SendJson(send, ErrorReply(nullptr, kParseError, "the message is not JSON"));
    return;
  }
  if (!message.is_object()) {
    SendJson(send, ErrorReply(nullptr, kInvalidRequest, "a message is a JSON object"));
    return;
  }
  const bool has_id = message.contains("id");
  // An id of a wrong type, null included, is not echoed: the reply carries null and names the type
  // or value that was sent.
  if (has_id && !message["id"].is_number_integer() && !message["id"].is_string()) {
    SendJson(send, ErrorReply(nullptr, kInvalidRequest,
                              Message({"a request's id is a whole number or a string, not ",
                                       Shown(message["id"])})));
    return;
  }
  const Json id = has_id ? message["id"] : Json(nullptr);
  if (!message.contains("method")) {
    // A response to a request of ours (we send none) goes unanswered.
    if (!(message.contains("result") || message.contains("error")))
      SendJson(send, ErrorReply(id, kInvalidRequest, "a message without a 'method'"));
    return;
  }
  if (!message["method"].is_string()) {
    SendJson(send,
             ErrorReply(id, kInvalidRequest,
                        Message({"'method' is ", Shown(message["method"]), ", not a string"})));
    return;
  }
  const std::string method = message["method"].get<std::string>();
  // Taken, not copied: a document's whole text may ride in it.
  Json params = message.contains("params") ? std::move(message["params"]) : Json::object();
  try {
    // The id alone tells a request from a notification, whatever the method is called.
    if (!has_id) {
      Notice(method, params, send);
      return;
    }
    // The client hears of every change before any answer that stands on it.
    PublishChanged(send);
    // Answer() runs to its end before anything is sent, so if it throws, the error reply is the
    // only one for this id.
    SendJson(send, {{"jsonrpc", "2.0"}, {"id", id}, {"result", Answer(method, params)}});
    return;
  } catch (const RpcError& error) {
    // A notification has no id to reply to, so its failure goes to the client as a log message
    // with the method's name before it.
    if (has_id) return SendJson(send, ErrorReply(id, error.code, error.what()));
    SendJson(send, {{"jsonrpc", "2.0"},
                    {"method", "window/logMessage"},
                    {"params",
                     {{"type", kLogError}, {"message", Message({method, ": ", error.what()})}}}});
    return;
  } catch (const std::bad_alloc&) {
    // The server goes on, but it has forgotten the open documents: a request for one fails with
    // "no open document" until the client opens it again.
    documents_.clear();  // what memory there is goes to answering
    if (has_id) SendJson(send, ErrorReply(id, kInternalError, "out of memory"));
  } catch (const std::exception&) {
    if (has_id)
      SendJson(send,
               ErrorReply(id, kInternalError, Message({"the server could not answer ", method})));
  }
}

const LspDocument& LanguageServer::Document(const Json& params) const {
  return OpenDocumentIn(documents_, params).document;
}

bool LanguageServer::AnyChanged() const {
  return std::any_of(documents_.begin(), documents_.end(),
                     [](const auto& entry) { return entry.second.changed; });
}

void LanguageServer::PublishChanged(const Send& send) {
  for (auto& [uri, open] : documents_)
    if (open.changed) Publish(open, send);
}

void LanguageServer::Publish(OpenDocument& open, const Send& send) {
  // The mark is cleared only once the check has returned; if that throws, the diagnostics are
  // still owed.
  open.document.Check();
  open.changed = false;
  // Written as text: as a tree of JSON values, diagnostics cost the server more than the check.
  std::string message =
      Message({R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)",
               JsonText(open.document.uri())});
  // The version tells the client which text the diagnostics belong to, and is left out when the
  // client gave none.
  if (open.version) message = Message({message, R"(,"version":)", std::to_string(*open.version)});
  message += R"(,"diagnostics":)";
  // Nothing is written around this but the key, so what is appended has to be a whole JSON value.
  // The braces after it close "params" and then the message.
  open.document.AppendDiagnostics(message);
  message += "}}";
  send(message);
}

Json LanguageServer::Answer(const std::string& method, const Json& params) {
  // Matched before the two refusals below, since this is the request that lifts the first. The
  // encoding chosen here is handed to the documents when they are opened, which can only happen
  // afterwards.
  if (method == "initialize") {
    initialized_ = true;
    encoding_ = OffersUtf8(params) ? PositionEncoding::kUtf8 : PositionEncoding::kUtf16;
    return Capabilities(encoding_);
  }
  if (!initialized_) throw RpcError(kServerNotInitialized, "initialize comes first");
  if (shut_down_) throw RpcError(kInvalidRequest, "the server is shut down");
  if (method == "shutdown") {
    // From here on requests are refused and notifications other than "exit" dropped. The server
    // still runs until "exit" comes, which then gives status 0.
    shut_down_ = true;
    return nullptr;
  }
  std::string error;
  if (method == "textDocument/formatting") {
    // The edits come as an optional; when there are none to give, `error` holds the reason and the
    // request fails with it. Range formatting and renaming below work the same way.
    if (auto edits = Document(params).Formatting(error)) return *edits;
    throw RpcError(kRequestFailed, Message({"sbtool fmt cannot write the file: ", error}));
  }
  if (method == "textDocument/rangeFormatting") {
    // Only whole lines are formatted: the characters of the range matter just for whether its last
    // line counts.
    const auto [first, last] = LinesOf(Member(params, "range"));
    if (auto edits = Document(params).RangeFormatting(first, last, error)) return *edits;
    throw RpcError(kRequestFailed, Message({"sbtool fmt cannot write the lines: ", error}));
  }
  if (method == "textDocument/onTypeFormatting")
    return OnTypeFormatting(Document(params), PositionOf(Member(params, "position")));
  if (method == "textDocument/codeAction") {
    const auto [first, last] = LinesOf(Member(params, "range"));
    return Document(params).CodeActions(first, last);
  }
  if (method == "textDocument/completion")
    return Completion(Document(params), PositionOf(Member(params, "position")));
  if (method == "textDocument/hover")
    return Document(params).Hover(PositionOf(Member(params, "position")));
  if (method == "textDocument/definition")
    return Document(params).Definition(PositionOf(Member(params, "position")));
  if (method == "textDocument/references") {
    // Without a "context" an empty object stands in, so the declaration is left out of the
    // references.
    const Json& context = params.contains("context") ? params["context"] : Json::object();
    return Document(params).References(PositionOf(Member(params, "position")),
                                       BoolMember(context, "includeDeclaration"));
  }
  if (method == "textDocument/rename") {
    const LspDocument& document = Document(params);
    const TextPosition position = PositionOf(Member(params, "position"));
    if (auto edit = RenamePoint(document, position, StringMember(params, "newName"), error))
      return *edit;
    throw RpcError(kRequestFailed, error);
  }
  if (method == "textDocument/foldingRange") return Document(params).FoldingRanges();
  if (method == "textDocument/documentSymbol") return Document(params).Symbols();
  throw RpcError(kMethodNotFound, Message({"no method ", method}));
}

void LanguageServer::Notice(const std::string& method, Json& params, const Send& send) {
  // Taken before the test of the server's state, so a client can end the server at any time.
  // Serve() leaves its loop once this message is handled.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  // Dropped without a word, as a notification cannot be answered. Methods not named below are
  // ignored in the same way.
  if (!initialized_ || shut_down_) return;
  if (method == "textDocument/didOpen") {
    // Called only for its check: on an object that can be changed, operator[] would add a missing
    // member as null.
    Member(params, "textDocument");
    Json& item = params["textDocument"];
    const std::string uri = StringMember(item, "uri");
    std::string text = TakeString(item, "text");
    // emplace() keeps an entry that is already there, so the old one has to go first for a
    // document opened twice to take the new text. The URI and text were read before this, so a bad
    // message leaves the old document as it was. The new entry starts out marked as changed, which
    // gets it its first diagnostics.
    documents_.erase(uri);
    documents_.emplace(uri, OpenDocument{LspDocument(uri, std::move(text), encoding_, max_shown_),
                                         VersionOf(item)});
  } else if (method == "textDocument/didChange") {
    Change(params);
  } else if (method == "textDocument/didClose") {
    const std::string uri = StringMember(Member(params, "textDocument"), "uri");
    documents_.erase(uri);
    // The empty list makes the client clear what it still shows for the document, which is no
    // longer checked once it has left the map.
    SendJson(send, {{"jsonrpc", "2.0"},
                    {"method", "textDocument/publishDiagnostics"},
                    {"params", {{"uri", uri}, {"diagnostics", Json::array()}}}});
  }
}

void LanguageServer::Change(Json& params) {
  // Throws if the document is not open. It also proves that "textDocument" is there, so operator[]
  // on the next line finds it and adds nothing.
  OpenDocument& open = OpenDocumentIn(documents_, params);
  const std::optional<std::int64_t> new_version = VersionOf(params["textDocument"]);
  Member(params, "contentChanges");
  Json& changes = params["contentChanges"];
  if (!changes.is_array()) throw RpcError(kInvalidParams, "'contentChanges' is no list");
  // Every change is read before any is made: a document is never left half changed.
  struct Piece {
    std::optional<std::pair<TextPosition, TextPosition>> range;  // none: the whole text
    std::string text;
  };
  std::vector<Piece> pieces;
  pieces.reserve(changes.size());
  for (Json& change : changes) {
    Piece piece;
    if (change.is_object() && change.contains("range")) {
      const Json& range = change["range"];
      // Both positions are checked for form and range of values here, not against the document's
      // text, which earlier pieces may still change.
      piece.range = {PositionOf(Member(range, "start")), PositionOf(Member(range, "end"))};
    }
    piece.text = TakeString(change, "text");
    pieces.push_back(std::move(piece));
  }
  LspDocument& document = open.document;
  for (Piece& piece : pieces) {
    if (piece.range)
      document.Change(piece.range->first, piece.range->second, piece.text);
    else
      document.Replace(std::move(piece.text));
  }
  // Replaced even when the new message gives no version, so that diagnostics never carry the
  // number of an older text.
  open.version = new_version;
  open.changed = true;
}

}  // namespace sbtool
