// sbtool lsp driven by a client that cannot be trusted. Half the inputs are the stream itself,
// framed or not, served as standard input is; the other half are sessions: an open document,
// then changes in pieces or whole, and requests at positions near the text or far past it (and
// positions that are no positions), in any order. Whatever comes, the server must write only
// JSON, answer each request exactly once, and never crash or run into undefined behaviour.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform/dos/system_call.h"
#include "sbtool/lsp/language_server.h"

namespace {

using Json = nlohmann::ordered_json;
constexpr char kUri[] = "file:///fuzz/Model.SB";

struct Client {
  sbtool::LanguageServer server;
  std::set<std::int64_t> unanswered;
  std::int64_t next_id = 1;

  explicit Client(std::size_t max_shown) : server(max_shown) {}

  void Receive(std::string_view message) {
    const Json json = Json::parse(message, nullptr, false);
    if (json.is_discarded() || !json.is_object()) std::abort();
    if (json.contains("method")) return;
    if (!json.contains("id")) std::abort();
    if (json["id"].is_null()) return;  // an error to a message that was no request
    if (unanswered.erase(json["id"].get<std::int64_t>()) != 1) std::abort();  // once each
  }
  void Send(const Json& message) {
    server.Handle(message.dump(-1, ' ', false, Json::error_handler_t::replace),
                  [this](std::string_view reply) { Receive(reply); });
  }
  void Request(const std::string& method, Json params) {
    unanswered.insert(next_id);
    Send(
        {{"jsonrpc", "2.0"}, {"id", next_id++}, {"method", method}, {"params", std::move(params)}});
  }
  void Notify(const std::string& method, Json params) {
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }
};

// Mostly near the text; sometimes at the protocol's limits, past them, or no number at all.
Json Value(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 15)) {
    case 0:
      return 2147483647;
    case 1:
      return 2147483648LL;
    case 2:
      return -1;
    case 3:
      return 1e30;
    case 4:
      return "7";
    case 5:
      return 4.5;
    default:
      return in.ConsumeIntegralInRange(0, 60);
  }
}

Json Position(FuzzedDataProvider& in) {
  return {{"line", Value(in)}, {"character", Value(in)}};
}

Json Range(FuzzedDataProvider& in) {
  return {{"start", Position(in)}, {"end", Position(in)}};
}

Json Document() {
  return {{"uri", kUri}};
}

// A piece of text a model author might type, or any bytes.
std::string Text(FuzzedDataProvider& in, std::size_t most) {
  static constexpr const char* kWords[] = {
      "Point", "Line", " ",   "\t",   "\r\n", "\n",       "\r",
      "  7",   "1.5",  "-20", "\x1A", "Pnt",  "\xC3\xA9", "\xF0\x9F\x98\x80",
      "999",   "80,5"};
  if (in.ConsumeBool()) return in.ConsumeRandomLengthString(most);
  std::string text;
  const int words = in.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < words; ++i)
    text += kWords[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kWords) - 1)];
  return text;
}

void Session(FuzzedDataProvider& in) {
  Client client(in.ConsumeIntegralInRange<std::size_t>(0, 20));
  Json capabilities = Json::object();
  if (in.ConsumeBool()) capabilities["general"]["positionEncodings"] = {"utf-8", "utf-16"};
  client.Request("initialize", {{"capabilities", capabilities}});
  client.Notify("textDocument/didOpen",
                {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", Text(in, 4096)}}}});
  int version = 2;
  // Enough steps for any order of a few changes and requests; more only make a run slow.
  constexpr int kMostSteps = 200;
  for (int step = 0; step < kMostSteps && in.remaining_bytes() > 0; ++step) {
    const Json at = {{"textDocument", Document()}, {"position", Position(in)}};
    switch (in.ConsumeIntegralInRange(0, 17)) {
      case 0:
      case 1: {
        Json changes = Json::array();
        const int count = in.ConsumeIntegralInRange(1, 4);
        for (int i = 0; i < count; ++i)
          changes.push_back({{"range", Range(in)}, {"text", Text(in, 64)}});
        client.Notify("textDocument/didChange",
                      {{"textDocument", {{"uri", kUri}, {"version", version++}}},
                       {"contentChanges", std::move(changes)}});
        break;
      }
      case 2:
        client.Notify("textDocument/didChange",
                      {{"textDocument", {{"uri", kUri}, {"version", version++}}},
                       {"contentChanges", Json::array({{{"text", Text(in, 4096)}}})}});
        break;
      case 3:
        client.server.PublishChanged([&client](std::string_view m) { client.Receive(m); });
        break;
      case 4:
        client.Request("textDocument/hover", at);
        break;
      case 5:
        client.Request("textDocument/definition", at);
        break;
      case 6: {
        Json params = at;
        params["context"] = {{"includeDeclaration", in.ConsumeBool()}};
        client.Request("textDocument/references", std::move(params));
        break;
      }
      case 7:
        client.Request("textDocument/completion", at);
        break;
      case 8: {
        Json params = at;
        params["newName"] = in.ConsumeBool() ? std::to_string(in.ConsumeIntegralInRange(-120, 1100))
                                             : in.ConsumeRandomLengthString(8);
        client.Request("textDocument/rename", std::move(params));
        break;
      }
      case 9: {
        Json params = at;
        params["ch"] = in.ConsumeBool() ? " " : "\t";
        params["options"] = {{"tabSize", 8}, {"insertSpaces", true}};
        client.Request("textDocument/onTypeFormatting", std::move(params));
        break;
      }
      case 10:
        client.Request("textDocument/foldingRange", {{"textDocument", Document()}});
        break;
      case 11:
        client.Request("textDocument/formatting", {{"textDocument", Document()}});
        break;
      case 12:
        client.Request("textDocument/rangeFormatting",
                       {{"textDocument", Document()}, {"range", Range(in)}});
        break;
      case 13:
        client.Request("textDocument/codeAction",
                       {{"textDocument", Document()}, {"range", Range(in)}});
        break;
      case 14:
        client.Request("textDocument/documentSymbol", {{"textDocument", Document()}});
        break;
      case 15:
        client.Notify("textDocument/didClose", {{"textDocument", Document()}});
        client.Notify(
            "textDocument/didOpen",
            {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", Text(in, 4096)}}}});
        break;
      default: {
        Json params = Json::parse(in.ConsumeRandomLengthString(64), nullptr, false);
        if (params.is_discarded()) params = nullptr;
        client.Request(in.ConsumeBool() ? "textDocument/hover" : "no/such", std::move(params));
        break;
      }
    }
  }
  client.Request("shutdown", nullptr);
  client.Notify("exit", nullptr);
  if (!client.unanswered.empty() || !client.server.exited()) std::abort();
}

// The stream as standard input gives it: the server reads it from a descriptor.
void Stream(std::string_view bytes) {
  const int fd = ::memfd_create("lsp_fuzz", 0);
  if (fd < 0) return;
  if (wire::WriteAll(fd, bytes) != 0) std::abort();
  ::lseek(fd, 0, SEEK_SET);
  std::ostringstream out;
  sbtool::LanguageServer server;
  const int status = server.Serve(fd, out);
  ::close(fd);
  if (status != 0 && status != 1) std::abort();
  // What it wrote is frames of JSON, one after another.
  std::string_view written = out.view();
  while (!written.empty()) {
    constexpr std::string_view kHeader = "Content-Length: ";
    const std::size_t blank = written.find("\r\n\r\n");
    if (!written.starts_with(kHeader) || blank == std::string_view::npos) std::abort();
    const std::size_t length = std::stoul(std::string(written.substr(kHeader.size())));
    if (blank + 4 + length > written.size()) std::abort();
    if (Json::parse(written.substr(blank + 4, length), nullptr, false).is_discarded()) std::abort();
    written.remove_prefix(blank + 4 + length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    const std::string stream = in.ConsumeBytesAsString(in.remaining_bytes());
    Stream(stream);
  } else {
    Session(in);
  }
  return 0;
}
