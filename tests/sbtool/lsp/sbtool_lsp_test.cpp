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

// The length counts the bytes of `body`, not its characters. The body is taken as it is, not as
// Json, so a test can also frame text that does not parse.
std::string Framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// `params` is always sent, as an empty object when none is given. The id is an int because Serve
// files the replies under int keys.
Json Request(int id, const std::string& method, Json params = Json::object()) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

// Without an id the server owes no reply, so the effect of a notification shows only in what the
// server publishes, in later replies or in the exit status.
Json Notification(const std::string& method, Json params = Json::object()) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// What the server wrote, sorted by kind. The order between a reply and a notification is lost, and
// a second reply with the same id would replace the first. `exit_code` is -1 until the server has
// run.
struct Conversation {
  std::map<int, Json> replies;      // by id
  std::vector<int> unnamed_errors;  // the codes of errors to no request (id null), in order
  std::vector<Json> notifications;  // in order
  int exit_code = -1;
  std::string err;
};

// Runs the server on `input` (already framed) and sorts what it wrote.
Conversation Serve(const test::TempDir& dir, const std::string& input,
                   std::vector<std::string> options = {}) {
  test::Command lsp;
  lsp.argv = {SBTOOL_EXE, "lsp"};
  lsp.argv.insert(lsp.argv.end(), options.begin(), options.end());
  lsp.dir = dir.path();
  // Standard input is a file holding the whole conversation, so no message can depend on an
  // earlier answer, and the server meets the end of input right after the last byte.
  lsp.stdin_path = dir.Write("conversation", input);
  const test::CommandResult result = test::Run(lsp);
  Conversation conversation;
  conversation.exit_code = result.exit_code;
  conversation.err = result.err;
  // A view into `result.out`, shortened from the front message by message; `result` has to live as
  // long as the loop runs.
  std::string_view out = result.out;
  while (!out.empty()) {
    const std::size_t blank = out.find("\r\n\r\n");
    // rfind with position 0 matches only at the very start, so this checks that each message
    // begins with its length header and that nothing stray stands between two messages.
    EXPECT_EQ(out.rfind("Content-Length: ", 0), 0u) << out;
    if (blank == std::string_view::npos) break;
    // "Content-Length: " is 16 characters long, so the digits run from 16 to the blank line: in
    // "Content-Length: 52\r\n\r\n" `blank` is 18 and the two characters "52" are read. This relies
    // on the length being the only header.
    const std::size_t length = std::stoul(std::string(out.substr(16, blank - 16)));
    const Json message = Json::parse(out.substr(blank + 4, length));
    // The 4 is the "\r\n\r\n" between header and body; what remains starts at the next message's
    // header.
    out.remove_prefix(blank + 4 + length);
    // "method" is looked for first because a notification has no id to look at. Whatever has no
    // method is a response, and its id is null when the server could not tie the error to a
    // request.
    if (message.contains("method"))
      conversation.notifications.push_back(message);
    else if (message["id"].is_null())
      conversation.unnamed_errors.push_back(message["error"]["code"]);
    else
      conversation.replies[message["id"].get<int>()] = message;
  }
  return conversation;
}

// The document's text travels in didOpen and didChange. The same string is the key under which a
// workspace edit lists its changes.
constexpr char kUri[] = "file:///nowhere/Loose.SB";
constexpr char kLoose[] = "Point 1 1 2 3\nPoint 2 4 5 6\nLine 1 2\n";
// kLoose as the formatter writes it, with CR LF line ends. Counted from 0, a Point's number fills
// characters 10 to 12, and a Line's two numbers fill 11 to 13 and 20 to 22, each set to the right.
constexpr char kFormatted[] =
    "Point       1         1         2         3\r\n"
    "Point       2         4         5         6\r\n"
    "Line         1        2\r\n";

Json Document() {
  return {{"uri", kUri}};
}
// Line and character count from 0, as in the protocol, while the server's own messages count lines
// from 1.
Json At(int line, int character) {
  return {{"textDocument", Document()}, {"position", {{"line", line}, {"character", character}}}};
}

// Requests 2 and 3 ask about the loose text and 4 to 7 about the formatted one, so the expected
// answers hold only if the server takes the messages in the order sent.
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
  // Replies are fetched with at(), which throws when an id was never answered, so a missing reply
  // fails the test instead of reading as an empty value.
  const Conversation talk = Serve(dir, input);
  EXPECT_EQ(talk.exit_code, 0) << talk.err;
  EXPECT_TRUE(talk.replies.at(1)["result"]["capabilities"]["documentFormattingProvider"]);

  // On open: the records out of their columns (three) and the LF line ends, in line and
  // column order; after the
  // change to fmt's text, nothing.
  ASSERT_EQ(talk.notifications.size(), 2u);
  // Two publishes, where a burst of changes gets one: here the formatting requests stand between
  // the open and the change.
  const Json& opened = talk.notifications[0]["params"];
  std::vector<std::string> codes;
  for (const Json& d : opened["diagnostics"]) codes.push_back(d["code"]);
  // The line ends are reported once for the document, not once per line. That finding sits on the
  // first line, after the record's own, hence second in the list.
  EXPECT_EQ(codes, (std::vector<std::string>{"SB034", "SB011", "SB034", "SB034"}));
  EXPECT_EQ(opened["diagnostics"][0]["range"]["start"]["line"], 0);
  // The fix travels in the diagnostic's `data`. Its replacement is the record alone, without a
  // line end.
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

  // Character 21 is a blank in the field 20 to 22, whose digit stands at 22: any place in the
  // field finds the point. The answer likewise starts at the Point's number field, 10, and not at
  // its digit, 12.
  EXPECT_EQ(talk.replies.at(4)["result"]["range"]["start"], (Json{{"line", 1}, {"character", 10}}));
  EXPECT_EQ(talk.replies.at(5)["result"]["contents"]["value"],
            "Point 1: joins the point of line 1 (1, 2, 3)");
  // With includeDeclaration false the Point itself is left out, which leaves the one Line that
  // names point 1, marked from the start of its field.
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
  // Each faulty body except the last has a correct length, and the header block without a length
  // has no body, so the next message starts where the server expects it. A wrong length would
  // spoil all that follows.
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
  // The three codes part three failures: a method the server does not know (-32601), params of the
  // wrong shape (-32602), and a well-formed request that cannot be met because its document is not
  // open (-32803).
  EXPECT_EQ(talk.replies.at(3)["error"]["code"], -32601);
  EXPECT_EQ(talk.replies.at(4)["error"]["code"], -32602);
  EXPECT_EQ(talk.replies.at(5)["error"]["code"], -32803);
  EXPECT_EQ(talk.replies.at(6)["result"], nullptr);
  // The input ends inside a message, before any "exit": the server ends, with 1 although a
  // shutdown came first, since no exit did.
  EXPECT_EQ(talk.exit_code, 1);
  EXPECT_EQ(talk.err, "");
}

// A guess is offered, never preferred (an editor may apply a preferred fix on its own), and
// "fix all" applies only the certain fixes.
TEST(SbtoolLspTest, OnlyACertainFixIsPreferredAndFixAllLeavesTheGuesses) {
  const test::TempDir dir;
  // Points 1 and 3 are out of their columns, which has one certain fix. The middle record is in
  // its columns, but its keyword is in lower case, and the fix for that is a guess.
  const std::string text =
      "Point 1 0 0 0\r\npoint       2         5         5         5\r\nPoint 3 1 2 3\r\n";
  std::string input;
  for (const Json& message : {
           Request(1, "initialize", {{"processId", nullptr}, {"capabilities", Json::object()}}),
           Notification("initialized"),
           Notification("textDocument/didOpen",
                        {{"textDocument",
                          {{"uri", kUri}, {"languageId", "sb"}, {"version", 1}, {"text", text}}}}),
           Request(2, "textDocument/codeAction",
                   {{"textDocument", Document()},
                    {"range",
                     {{"start", {{"line", 0}, {"character", 0}}},
                      {"end", {{"line", 2}, {"character", 0}}}}},
                    {"context", {{"diagnostics", Json::array()}}}}),
           Request(3, "shutdown"),
           Notification("exit"),
       })
    input += Framed(message.dump());
  const Conversation talk = Serve(dir, input);
  const Json& actions = talk.replies.at(2)["result"];
  std::map<std::string, bool> preferred;  // quick fixes by their diagnostic's code
  std::string fix_all;
  for (const Json& action : actions) {
    if (action["kind"] == "source.fixAll")
      fix_all = action["edit"]["changes"][kUri][0]["newText"];
    else
      preferred[action["diagnostics"][0]["code"]] = action["isPreferred"];
  }
  // The map keeps one entry per code, so several fixes of one code show as one. The lower-case
  // keyword must be offered, with false, and must still stand in the text after fix-all.
  EXPECT_EQ(preferred, (std::map<std::string, bool>{{"SB021", false}, {"SB034", true}}))
      << actions.dump();
  EXPECT_EQ(fix_all,
            "Point       1         0         0         0\r\n"
            "point       2         5         5         5\r\n"
            "Point       3         1         2         3\r\n");
}

// The opening every conversation below starts with: the server initialised, and one document
// (kUri) open with `text`.
std::string Opening(const std::string& text, Json capabilities = Json::object()) {
  // Ids 1000 here and 1001 in Ending keep clear of the tests' own, which count up from 1. No
  // "initialized" is sent; the tests expect answers without it.
  return Framed(Request(1000, "initialize", {{"capabilities", std::move(capabilities)}}).dump()) +
         Framed(
             Notification("textDocument/didOpen",
                          {{"textDocument",
                            {{"uri", kUri}, {"languageId", "sb"}, {"version", 1}, {"text", text}}}})
                 .dump());
}

std::string Ending() {
  return Framed(Request(1001, "shutdown").dump()) + Framed(Notification("exit").dump());
}

// Like At, but takes any Json, so that a test can send numbers an int cannot hold and values that
// are no numbers.
Json AtJson(Json line, Json character) {
  return {{"textDocument", Document()}, {"position", {{"line", line}, {"character", character}}}};
}

TEST(SbtoolLspTest, EveryPositionGetsAnAnswerOrAnErrorInTheServersWords) {
  const test::TempDir dir;
  struct Position {
    Json line;
    Json character;
    bool valid;
  };
  const Position positions[] = {
      {2147483647, 0, true},
      {0, 2147483647, true},
      {2147483647, 2147483647, true},
      {2, 21, true},
      {1e30, 0, false},
      {-1, 0, false},
      {2147483648LL, 0, false},
      {0, -2147483649LL, false},
      {3.5, 0, false},
      {"x", 0, false},
      {nullptr, 0, false},
      {0, Json::array({1}), false},
  };
  const char* methods[] = {
      "textDocument/hover",      "textDocument/definition",       "textDocument/references",
      "textDocument/completion", "textDocument/onTypeFormatting", "textDocument/rename"};
  std::string input = Opening(kLoose);
  int id = 1;
  for (const Position& position : positions)
    for (const char* method : methods) {
      // Every method gets the same params: rename needs `newName` and onTypeFormatting needs `ch`,
      // and the others have to put up with both.
      Json params = AtJson(position.line, position.character);
      params["newName"] = "7";
      params["ch"] = " ";
      input += Framed(Request(id++, method, params).dump());
    }
  const Conversation talk = Serve(dir, input + Ending());
  EXPECT_EQ(talk.exit_code, 0) << talk.err;
  // Ids were given out with positions in the outer loop and methods in the inner one. This pass
  // has to walk both in the same order, or replies would be held against the wrong position.
  id = 1;
  for (const Position& position : positions)
    for (const char* method : methods) {
      const Json& reply = talk.replies.at(id++);
      const std::string context = method + (" at " + position.line.dump()) + ", " +
                                  position.character.dump() + ": " + reply.dump();
      if (position.valid) {
        // A rename where no point is, or that would join the lines otherwise, is refused.
        const bool refused = std::string(method) == "textDocument/rename" &&
                             reply.contains("error") && reply["error"]["code"] == -32803;
        EXPECT_TRUE(reply.contains("result") || refused) << context;
        continue;
      }
      ASSERT_EQ(reply["error"]["code"], -32602) << context;
      const std::string message = reply["error"]["message"];
      // The JSON library's exception texts begin with "[json.exception", so this catches one
      // passed on to the client in place of the server's own words.
      EXPECT_EQ(message.find("json"), std::string::npos) << context;
      EXPECT_NE(message.find("not a whole number from 0 to 2147483647"), std::string::npos)
          << context;
    }
  // A string where a number goes, quoted as the client sent it.
  EXPECT_EQ(talk.replies.at(9 * 6 + 1)["error"]["message"],
            R"('line' is "x", not a whole number from 0 to 2147483647 as positions are)");
}

TEST(SbtoolLspTest, ARequestWhoseIdIsNoIntegerOrStringIsInvalid) {
  const test::TempDir dir;
  std::string input = Opening(kLoose);
  // The messages are put together as text because Request takes only an int id. Each is otherwise
  // a good hover request, so the id alone is what makes it invalid.
  for (const char* id : {"4.5", "[1]", "null", "{\"a\":1}", "true"})
    input += Framed(std::string(R"({"jsonrpc":"2.0","id":)") + id +
                    R"(,"method":"textDocument/hover","params":)" + At(0, 12).dump() + "}");
  input += Framed(Request(1, "textDocument/hover", At(0, 12)).dump());
  const Conversation talk = Serve(dir, input + Ending());
  // Round brackets make five copies of -32600; braces would make a list of the two numbers. The
  // errors come back with a null id, since the ids sent cannot be used.
  EXPECT_EQ(talk.unnamed_errors, (std::vector<int>(5, -32600)));
  EXPECT_TRUE(talk.replies.at(1)["result"]["contents"]["value"].is_string());
  EXPECT_EQ(talk.exit_code, 0);
}

TEST(SbtoolLspTest, TheExitStatusIsZeroOnlyAfterShutdownAndThenExit) {
  const test::TempDir dir;
  // Each tail follows Opening in a server run of its own, so the exit status depends on the tail
  // alone. In the last case 9 bytes are announced and one arrives.
  const std::string shutdown = Framed(Request(2, "shutdown").dump());
  const std::string exit = Framed(Notification("exit").dump());
  struct Case {
    const char* what;
    std::string tail;
    int status;
  };
  const Case cases[] = {
      {"shutdown, exit", shutdown + exit, 0},
      {"shutdown, then the input ends", shutdown, 1},
      {"exit without shutdown", exit, 1},
      {"the input ends", "", 1},
      {"shutdown, then the input ends inside a message", shutdown + "Content-Length: 9\r\n\r\n{",
       1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Serve(dir, Opening(kLoose) + c.tail).exit_code, c.status) << c.what;
}

// A comment line the checker reads as a slipped Point keyword: one warning each.
std::string SlippedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "Pont 7 1.5 -20 3\r\n";
  return text;
}

// A capped list holds the limit plus one closing entry with the count: 101 entries when no option
// is given, 8 for a limit of 7. A limit of 0 means no cap, and all 250 are published.
TEST(SbtoolLspTest, OnePublishCarriesAtMostTheLimitAndSaysHowManyWereLeftOut) {
  const test::TempDir dir;
  const std::string input = Opening(SlippedLines(250)) + Ending();
  struct Case {
    std::vector<std::string> options;
    std::size_t published;  // the last one says how many more there are
    bool capped;
  };
  for (const Case& c : {Case{{}, 101, true}, Case{{"--max-diagnostics", "7"}, 8, true},
                        Case{{"--max-diagnostics", "0"}, 250, false}}) {
    const Conversation talk = Serve(dir, input, c.options);
    ASSERT_EQ(talk.notifications.size(), 1u) << talk.err;
    const Json& diagnostics = talk.notifications[0]["params"]["diagnostics"];
    ASSERT_EQ(diagnostics.size(), c.published);
    const std::string last = diagnostics.back()["message"];
    EXPECT_EQ(last.find("not shown") != std::string::npos, c.capped) << last;
    if (c.capped) {
      // Of 250 warnings, `published` - 1 are shown, so 251 - `published` are left out: 150 for 101
      // entries, 243 for 8.
      EXPECT_EQ(last.rfind("too many warnings; " + std::to_string(251 - c.published) +
                               " more warnings not shown",
                           0),
                0u)
          << last;
    }
  }
}

TEST(SbtoolLspTest, ABurstOfChangesIsCheckedOnceAtItsNewestVersion) {
  const test::TempDir dir;
  std::string input = Opening(kLoose);
  // Versions 2..40 in whole documents, each with one slipped line more; then pieces that
  // make the last line's slip a Point record in its columns.
  for (int version = 2; version <= 40; ++version)
    input += Framed(Notification("textDocument/didChange",
                                 {{"textDocument", {{"uri", kUri}, {"version", version}}},
                                  {"contentChanges",
                                   Json::array({{{"text", kFormatted + SlippedLines(version)}}})}})
                        .dump());
  // One ranged change within a single line; `end` is exclusive, and `first` equal to `end`
  // inserts.
  const auto piece = [](int line, int first, int end, const char* text) {
    return Json{{"range",
                 {{"start", {{"line", line}, {"character", first}}},
                  {"end", {{"line", line}, {"character", end}}}}},
                {"text", text}};
  };
  // Line 42 (from 0) is the 40th "Pont 7 1.5 -20 3": two changes in one message, and one more
  // after, make it "Point       7       1.5       -20         3".
  input += Framed(Notification("textDocument/didChange",
                               {{"textDocument", {{"uri", kUri}, {"version", 41}}},
                                {"contentChanges", Json::array({piece(42, 0, 16, "Point       7"),
                                                                piece(42, 13, 13, "       1.5")})}})
                      .dump());
  // Each change counts in the text the one before it left. "Point       7" is 13 characters long,
  // so the next piece goes in at 13; its 10 characters bring the line to 23, where this one goes
  // in.
  input += Framed(
      Notification("textDocument/didChange",
                   {{"textDocument", {{"uri", kUri}, {"version", 42}}},
                    {"contentChanges", Json::array({piece(42, 23, 23, "       -20         3")})}})
          .dump());
  const Conversation talk = Serve(dir, input + Ending());
  ASSERT_EQ(talk.notifications.size(), 1u) << "one check, for the newest version";
  const Json& params = talk.notifications[0]["params"];
  EXPECT_EQ(params["version"], 42);
  // Lines 3..41 still slipped; line 42 a point in its columns, which no line joins.
  std::size_t slipped = 0;
  for (const Json& d : params["diagnostics"]) {
    if (d["range"]["start"]["line"] == 42) {
      EXPECT_EQ(d["code"], "SB043") << d.dump();
    }
    slipped += d["code"] == "SB023";
  }
  EXPECT_EQ(slipped, 39u);
}

}  // namespace
}  // namespace wire
