// sbtool lsp answering a didChange of a full-size model (16380 points, then 16380 lines) with
// its diagnostics: the message parsed, the change made, the text checked, the diagnostics
// built and written as the client receives them. Whole documents, as a client without
// incremental sync sends them, and one key typed, as Neovim sends it.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "full_model.h"
#include "sbtool/lsp/language_server.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr char kUri[] = "file:///bench/Full.SB";

std::string Body(const Json& message) {
  return message.dump();
}

void BM_DidChangeDiagnostics(benchmark::State& state) {
  sbtool::LanguageServer server;
  std::size_t bytes = 0;
  const sbtool::LanguageServer::Send send = [&bytes](std::string_view message) {
    bytes = message.size();
  };
  const std::string text = bench::FullModelText();
  server.Handle(Body({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {}}}),
                send);
  server.Handle(
      Body({{"jsonrpc", "2.0"},
            {"method", "textDocument/didOpen"},
            {"params", {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", text}}}}}}),
      send);
  const std::string change = Body({{"jsonrpc", "2.0"},
                                   {"method", "textDocument/didChange"},
                                   {"params",
                                    {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                     {"contentChanges", Json::array({{{"text", text}}})}}}});
  for (auto _ : state) {
    server.Handle(change, send);
    server.PublishChanged(send);
  }
  state.counters["message_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DidChangeDiagnostics)->Unit(benchmark::kMillisecond);

void BM_KeyDiagnostics(benchmark::State& state) {
  sbtool::LanguageServer server;
  std::size_t bytes = 0;
  const sbtool::LanguageServer::Send send = [&bytes](std::string_view message) {
    bytes = message.size();
  };
  server.Handle(Body({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {}}}),
                send);
  server.Handle(Body({{"jsonrpc", "2.0"},
                      {"method", "textDocument/didOpen"},
                      {"params",
                       {{"textDocument",
                         {{"uri", kUri}, {"version", 1}, {"text", bench::FullModelText()}}}}}}),
                send);
  server.PublishChanged(send);
  // One digit of the 100th point's X, typed over and over.
  const Json range = {{"start", {{"line", 100}, {"character", 22}}},
                      {"end", {{"line", 100}, {"character", 23}}}};
  int version = 2;
  for (auto _ : state) {
    server.Handle(
        Body({{"jsonrpc", "2.0"},
              {"method", "textDocument/didChange"},
              {"params",
               {{"textDocument", {{"uri", kUri}, {"version", version}}},
                {"contentChanges",
                 Json::array({{{"range", range}, {"text", version % 2 ? "1" : "2"}}})}}}}),
        send);
    server.PublishChanged(send);
    ++version;
  }
  state.counters["message_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KeyDiagnostics)->Unit(benchmark::kMillisecond);

}  // namespace
