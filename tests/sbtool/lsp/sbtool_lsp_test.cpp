// `sbtool lsp` driven by a scripted client: the whole conversation is written up front to the
// server's standard input, and its answers are read back from standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

Json Request(int id, const std::string& method, Json params = Json::object()) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

Json Notification(const std::string& method, Json params = Json::object()) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

struct Conversation {
  std::map<int, Json> replies;      // by id
  std::vector<int> unnamed_errors;  // the codes of errors to no request (id null), in order
  std::vector<Json> notifications;  // in order
  int exit_code = -1;
  std::string err;
};

// Runs the server on `input` (already framed) and sorts what it wrote.
Conversation Serve(const test::TempDir& dir, const std::string& input) {
  test::Command lsp;
  lsp.argv = {SBTOOL_EXE, "lsp"};
  lsp.dir = dir.path();
  lsp.stdin_path = dir.Write("conversation", input);
  const test::CommandResult result = test::Run(lsp);
  Conversation conversation;
  conversation.exit_code = result.exit_code;
  conversation.err = result.err;
  std::string_view out = result.out;
  while (!out.empty()) {
    const std::size_t blank = out.find("\r\n\r\n");
    EXPECT_EQ(out.rfind("Content-Length: ", 0), 0u) << out;
    if (blank == std::string_view::npos) break;
    const std::size_t length = std::stoul(std::string(out.substr(16, blank - 16)));
    const Json message = Json::parse(out.substr(blank + 4, length));
    out.remove_prefix(blank + 4 + length);
    if (message.contains("method"))
      conversation.notifications.push_back(message);
    else if (message["id"].is_null())
      conversation.unnamed_errors.push_back(message["error"]["code"]);
    else
      conversation.replies[message["id"].get<int>()] = message;
  }
  return conversation;
}

constexpr char kUri[] = "file:///nowhere/Loose.SB";
constexpr char kLoose[] = "Point 1 1 2 3\nPoint 2 4 5 6\nLine 1 2\n";
constexpr char kFormatted[] =
    "Point       1         1         2         3\r\n"
    "Point       2         4         5         6\r\n"
    "Line         1        2\r\n";

Json Document() {
  return {{"uri", kUri}};
}
Json At(int line, int character) {
  return {{"textDocument", Document()}, {"position", {{"line", line}, {"character", character}}}};
}

TEST(SbtoolLspTest, AnswersAnEditorFromOpeningToExit) {
  const test::TempDir dir;
  std::string input;
  for (const Json& message : {
           Request(1, "initialize", {{"processId", nullptr}, {"capabilities", Json::object()}}),
           Notification("initialized"),
           Notification(
               "textDocument/didOpen",
               {{"textDocument",
                 {{"uri", kUri}, {"languageId", "sb"}, {"version", 1}, {"text", kLoose}}}}),
           Request(2, "textDocument/formatting",
                   {{"textDocument", Document()},
                    {"options", {{"tabSize", 8}, {"insertSpaces", true}}}}),
           Request(3, "textDocument/rangeFormatting",
                   {{"textDocument", Document()},
                    {"range",
                     {{"start", {{"line", 1}, {"character", 0}}},
                      {"end", {{"line", 2}, {"character", 0}}}}}}),
           Notification("textDocument/didChange",
                        {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                         {"contentChanges", Json::array({{{"text", kFormatted}}})}}),
           Request(4, "textDocument/definition", At(2, 21)),  // the Line's second end
           Request(5, "textDocument/hover", At(2, 13)),
           Request(6, "textDocument/references",
                   {{"textDocument", Document()},
                    {"position", {{"line", 0}, {"character", 12}}},
                    {"context", {{"includeDeclaration", false}}}}),
           Request(7, "textDocument/documentSymbol", {{"textDocument", Document()}}),
           Request(8, "shutdown"),
           Notification("exit"),
       })
    input += Framed(message.dump());
  const Conversation talk = Serve(dir, input);
  EXPECT_EQ(talk.exit_code, 0) << talk.err;
  EXPECT_TRUE(talk.replies.at(1)["result"]["capabilities"]["documentFormattingProvider"]);

  // On open: the records out of their columns (three) and the LF line ends, in line and
  // column order; after the
  // change to fmt's text, nothing.
  ASSERT_EQ(talk.notifications.size(), 2u);
  const Json& opened = talk.notifications[0]["params"];
  std::vector<std::string> codes;
  for (const Json& d : opened["diagnostics"]) codes.push_back(d["code"]);
  EXPECT_EQ(codes, (std::vector<std::string>{"SB034", "SB011", "SB034", "SB034"}));
  EXPECT_EQ(opened["diagnostics"][0]["range"]["start"]["line"], 0);
  EXPECT_EQ(opened["diagnostics"][0]["data"]["fixes"][0]["edits"][0]["replacement"],
            "Point       1         1         2         3");
  EXPECT_EQ(talk.notifications[1]["params"]["version"], 2);
  EXPECT_EQ(talk.notifications[1]["params"]["diagnostics"], Json::array());

  const Json& whole = talk.replies.at(2)["result"];
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0]["newText"], kFormatted);
  EXPECT_EQ(whole[0]["range"]["end"], (Json{{"line", 3}, {"character", 0}}));
  const Json& range = talk.replies.at(3)["result"];
  ASSERT_EQ(range.size(), 1u) << "line 2 only: a range that ends at a line's start stops before it";
  EXPECT_EQ(range[0]["newText"], "Point       2         4         5         6");
  EXPECT_EQ(range[0]["range"]["start"]["line"], 1);

  EXPECT_EQ(talk.replies.at(4)["result"]["range"]["start"], (Json{{"line", 1}, {"character", 10}}));
  EXPECT_EQ(talk.replies.at(5)["result"]["contents"]["value"],
            "Point 1: joins the point of line 1 (1, 2, 3)");
  ASSERT_EQ(talk.replies.at(6)["result"].size(), 1u);
  EXPECT_EQ(talk.replies.at(6)["result"][0]["range"]["start"],
            (Json{{"line", 2}, {"character", 11}}));
  const Json& symbols = talk.replies.at(7)["result"];
  EXPECT_EQ(symbols[0]["name"], "2 points, 1 line");
  EXPECT_EQ(symbols[0]["children"].size(), 2u);
  EXPECT_EQ(talk.replies.at(8)["result"], nullptr);
}

TEST(SbtoolLspTest, AMalformedMessageGetsAJsonRpcErrorAndTheServerGoesOn) {
  const test::TempDir dir;
  const std::string input =
      Framed(Request(1, "textDocument/hover", At(0, 0)).dump()) +  // before initialize
      Framed(Request(2, "initialize").dump()) +
      Framed(Notification("textDocument/didOpen",
                          {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", kLoose}}}})
                 .dump()) +
      Framed("{not json") + Framed("[1, 2]") + "Content-Type: text/plain\r\n\r\n" +  // no length
      Framed(Request(3, "no/such/method").dump()) +
      Framed(Request(4, "textDocument/hover",
                     {{"textDocument", Document()}, {"position", {{"line", "x"}}}})
                 .dump()) +
      Framed(Request(5, "textDocument/hover",
                     {{"textDocument", {{"uri", "file:///closed.SB"}}},
                      {"position", {{"line", 0}, {"character", 0}}}})
                 .dump()) +
      Framed(Request(6, "shutdown").dump()) + "Content-Length: 1000\r\n\r\n{\"jsonrpc\"";
  const Conversation talk = Serve(dir, input);
  EXPECT_EQ(talk.replies.at(1)["error"]["code"], -32002);
  EXPECT_TRUE(talk.replies.at(2).contains("result"));
  // Not JSON, not a request, no length.
  EXPECT_EQ(talk.unnamed_errors, (std::vector<int>{-32700, -32600, -32700}));
  EXPECT_EQ(talk.replies.at(3)["error"]["code"], -32601);
  EXPECT_EQ(talk.replies.at(4)["error"]["code"], -32602);
  EXPECT_EQ(talk.replies.at(5)["error"]["code"], -32803);
  EXPECT_EQ(talk.replies.at(6)["result"], nullptr);
  // The input ends inside a message, before any "exit": the server ends as at one, and
  // with 0, since a shutdown came first.
  EXPECT_EQ(talk.exit_code, 0);
  EXPECT_EQ(talk.err, "");
}

}  // namespace
}  // namespace wire
