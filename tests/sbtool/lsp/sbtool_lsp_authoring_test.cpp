// sbtool lsp's help as an author types: completion, rename of a point number, folding and
// formatting on typing a blank, asked of the real program over its standard input.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_support.h"

namespace wire {
namespace {

using Json = nlohmann::json;

constexpr char kUri[] = "file:///nowhere/Cube.SB";

std::string Framed(const Json& message) {
  const std::string body = message.dump();
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The answers to `requests` (methods and params, ids from 1) about a document opened with
// `text`; a request's answer is its result, or its error.
std::vector<Json> Ask(const std::string& text,
                      const std::vector<std::pair<std::string, Json>>& requests) {
  const test::TempDir dir;
  std::string input =
      Framed(
          {{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", Json::object()}}) +
      Framed({{"jsonrpc", "2.0"},
              {"method", "textDocument/didOpen"},
              {"params", {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", text}}}}}});
  int id = 1;
  for (const auto& [method, params] : requests) {
    Json with_document = params;
    with_document["textDocument"] = {{"uri", kUri}};
    input +=
        Framed({{"jsonrpc", "2.0"}, {"id", id++}, {"method", method}, {"params", with_document}});
  }
  test::Command lsp;
  lsp.argv = {SBTOOL_EXE, "lsp"};
  lsp.dir = dir.path();
  lsp.stdin_path = dir.Write("conversation", input);
  const test::CommandResult result = test::Run(lsp);
  std::vector<Json> answers(requests.size());
  std::string_view out = result.out;
  while (!out.empty()) {
    const std::size_t blank = out.find("\r\n\r\n");
    if (blank == std::string_view::npos) break;
    const std::size_t length = std::stoul(std::string(out.substr(16, blank - 16)));
    const Json message = Json::parse(out.substr(blank + 4, length));
    out.remove_prefix(blank + 4 + length);
    if (!message.contains("id") || !message["id"].is_number() || message["id"] == 0) continue;
    const int at = message["id"].get<int>() - 1;
    answers.at(at) = message.contains("result") ? message["result"] : message["error"];
  }
  return answers;
}

Json At(int line, int character) {
  return {{"position", {{"line", line}, {"character", character}}}};
}

// A small model in fmt's columns: two points, a line between them, a comment, and a Line
// whose second number is defined nowhere above it (the loader joins the last point read).
constexpr char kModel[] =
    "Two points\r\n"
    "Point       1         1         2         3\r\n"
    "Point       5         4         5         6\r\n"
    "Line         1        5\r\n"
    "Line         5        1\r\n"
    "Line         1        8\r\n";

// `text` with the edits of a TextEdit list made (each on one line, as the server writes them).
std::string Edited(std::string text, const Json& edits) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find("\r\n", start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // From the last edit back, so that the columns of the earlier ones stand.
  std::vector<Json> sorted(edits.begin(), edits.end());
  std::sort(sorted.begin(), sorted.end(), [](const Json& a, const Json& b) {
    return std::pair(a["range"]["start"]["line"], a["range"]["start"]["character"]) >
           std::pair(b["range"]["start"]["line"], b["range"]["start"]["character"]);
  });
  for (const Json& edit : sorted) {
    EXPECT_EQ(edit["range"]["start"]["line"], edit["range"]["end"]["line"]);
    std::string& line = lines.at(edit["range"]["start"]["line"].get<std::size_t>());
    const std::size_t first = edit["range"]["start"]["character"];
    const std::size_t end = edit["range"]["end"]["character"];
    line.replace(first, end - first, edit["newText"].get<std::string>());
  }
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "\r\n" : "") + lines[i];
  return joined;
}

// One line with the edits of a TextEdit list for it made.
std::string EditedLine(std::string line, const Json& edits) {
  for (const Json& edit : edits) {
    const std::size_t first = edit["range"]["start"]["character"];
    const std::size_t end = edit["range"]["end"]["character"];
    line.replace(first, end - first, edit["newText"].get<std::string>());
  }
  return line;
}

TEST(SbtoolLspAuthoringTest, CompletionOffersTheKeywordsAndAPointInItsColumnsWithTheNextNumber) {
  const std::vector<Json> answers =
      Ask(std::string(kModel) + "Po",
          {{"textDocument/completion", At(6, 2)}, {"textDocument/completion", At(1, 8)}});
  std::vector<std::string> labels;
  std::string template_text;
  for (const Json& item : answers[0]) {
    labels.push_back(item["label"]);
    EXPECT_EQ(item["textEdit"]["range"]["start"], (Json{{"line", 6}, {"character", 0}}));
    EXPECT_EQ(item["textEdit"]["range"]["end"], (Json{{"line", 6}, {"character", 2}}));
    if (item["kind"] == 15) template_text = item["textEdit"]["newText"];
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Point", "Line", "Point 6 0 0 0"}));
  // Worked out by hand from the columns: number in 11-13, X in 17-23, Y in 27-33, Z in 37-43.
  EXPECT_EQ(template_text, "Point       6         0         0         0");
  EXPECT_EQ(answers[1], Json::array()) << "past a record's first word, nothing";
}

TEST(SbtoolLspAuthoringTest, RenameChangesThePointAndEveryLineThatJoinsIt) {
  const std::vector<Json> answers =
      Ask(kModel, {{"textDocument/rename",
                    Json{{"newName", "42"}, {"position", {{"line", 3}, {"character", 22}}}}},
                   {"textDocument/rename",
                    Json{{"newName", "1"}, {"position", {{"line", 2}, {"character", 12}}}}},
                   {"textDocument/rename",
                    Json{{"newName", "1000"}, {"position", {{"line", 1}, {"character", 12}}}}},
                   {"textDocument/rename",
                    Json{{"newName", "7"}, {"position", {{"line", 0}, {"character", 1}}}}}});
  // From a Line's second number: point 5 (line 3, from 1), and the Lines that name it; the
  // last Line's 8 is defined nowhere and joins point 5 only as the last point read: it stays.
  ASSERT_TRUE(answers[0].contains("changes")) << answers[0].dump();
  EXPECT_EQ(Edited(kModel, answers[0]["changes"][kUri]),
            "Two points\r\n"
            "Point       1         1         2         3\r\n"
            "Point      42         4         5         6\r\n"
            "Line         1       42\r\n"
            "Line        42        1\r\n"
            "Line         1        8\r\n");
  // Point 1 stands above point 5: as 1, its Lines would join the first point 1 instead.
  EXPECT_EQ(answers[1]["code"], -32803);
  EXPECT_NE(answers[1]["message"].get<std::string>().find("already defined on line 2"),
            std::string::npos)
      << answers[1];
  EXPECT_NE(answers[2]["message"].get<std::string>().find("holds -99 to 999"), std::string::npos)
      << answers[2];
  EXPECT_EQ(answers[3]["code"], -32803) << "no point on a comment";
}

TEST(SbtoolLspAuthoringTest, ThePointsAndTheLinesFold) {
  const std::vector<Json> answers = Ask(kModel, {{"textDocument/foldingRange", Json::object()}});
  EXPECT_EQ(answers[0], Json::parse(R"([{"startLine": 1, "endLine": 2, "kind": "region"},
                                        {"startLine": 3, "endLine": 5, "kind": "region"}])"));
}

TEST(SbtoolLspAuthoringTest, ABlankTypedAfterAFieldPutsTheRecordInItsColumns) {
  struct Case {
    const char* typed;  // the line as typed, the blank last; the cursor after it
    const char* after;  // the line after the edits; the same when there are none
  };
  const Case cases[] = {
      {"Point 6 ", "Point       6 "},
      {"Point       6 1.5 ", "Point       6       1.5 "},
      {"Point       6       1.5\t", "Point       6       1.5 "},
      {"Line 1 ", "Line         1 "},
      {"Line         1 5 ", "Line         1        5 "},
      {"Point ", "Point "},                // no field yet
      {"Two points ", "Two points "},      // no record
      {"Point 6 80,5 ", "Point 6 80,5 "},  // a field fmt cannot write: the diagnostic says
  };
  std::string text = kModel;
  std::vector<std::pair<std::string, Json>> requests;
  int line = 6;
  for (const Case& c : cases) {
    text += std::string(c.typed) + "\r\n";
    requests.emplace_back(
        "textDocument/onTypeFormatting",
        Json{{"ch", " "},
             {"options", {{"tabSize", 8}, {"insertSpaces", true}}},
             {"position", {{"line", line++}, {"character", std::string(c.typed).size()}}}});
  }
  // In the middle of a line, the author is editing, not typing a record: nothing.
  requests.emplace_back("textDocument/onTypeFormatting",
                        Json{{"ch", " "}, {"position", {{"line", 6}, {"character", 6}}}});
  const std::vector<Json> answers = Ask(text, requests);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string typed = cases[i].typed;
    EXPECT_EQ(EditedLine(typed, answers[i]), cases[i].after) << typed << ": " << answers[i];
    for (const Json& edit : answers[i]) EXPECT_EQ(edit["range"]["start"]["line"], 6 + i);
  }
  EXPECT_EQ(answers.back(), Json::array());
}

}  // namespace
}  // namespace wire
