/*
 * Writes findings as a JSON array or a SARIF log, piece by piece. The constructor puts the opening
 * text in a buffer, Add appends one item per finding, and Finish closes the brackets the opening
 * left open. Text reaches the sink whenever the buffer has grown to a chunk, and the rest at
 * Finish, so the output is complete only after that call. Single values are built as Json objects
 * and dumped, while the frame around them is written by hand. SARIF notifications gather in a
 * string of their own, because the results array is still open while files are being added.
 */
#include "sbtool/report/machine_report.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <utility>

#include "sbtool/report/fix_json.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

using Json = nlohmann::ordered_json;

// A line or column, or null for a finding about the whole file (line 0).
Json Place(std::int32_t line, std::size_t value) {
  // Both branches are wrapped in Json because the conditional operator needs one common type.
  return line > 0 ? Json(value) : Json(nullptr);
}

Json JsonFinding(const std::string& file, const Finding& finding) {
  Json notes = Json::array();
  for (const Note& note : finding.notes) {
    notes.push_back({{"line", Place(note.line, static_cast<std::size_t>(note.line))},
                     {"column", Place(note.line, note.column)},
                     {"message", note.message}});
  }
  return {{"file", file},
          {"line", Place(finding.line, static_cast<std::size_t>(finding.line))},
          {"column", Place(finding.line, finding.column)},
          {"end_column", Place(finding.line, finding.last_column)},
          {"severity", NameOf(finding.severity())},
          {"code", InfoOf(finding.code).id},
          {"message", finding.message},
          {"notes", std::move(notes)},
          {"fixes", finding.fixes.empty() ? Json::array() : FixesJson(finding)}};
}

// JSON text of `value`. A byte that is not part of valid UTF-8 (a file name can hold any)
// becomes U+FFFD, so the report stays valid JSON.
std::string Dumped(const Json& value, int indent = -1) {
  // An indent of -1 puts the whole value on one line, which keeps each diagnostic on its own line.
  // The library's default handler would throw on invalid UTF-8 instead of replacing it.
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// A file name as a relative URI reference: unreserved characters and "/" stay, the rest is
// percent-encoded.
std::string UriOf(std::string_view file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri;
  for (const char c : file) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      uri += c;
    } else {
      // Works byte by byte, high half first: a space, 0x20, becomes %20, and a two-byte UTF-8
      // character becomes two escapes, such as %C3%A9.
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri;
}

std::string_view SarifLevel(Severity severity) {
  return NameOf(severity);  // SARIF's levels have the same names
}

Json SarifLocation(const std::string& file, std::int32_t line, std::size_t first,
                   std::size_t last) {
  Json physical = {{"artifactLocation", {{"uri", UriOf(file)}}}};
  // SARIF's endColumn is the column after the region.
  if (line > 0)
    physical["region"] = {{"startLine", line}, {"startColumn", first}, {"endColumn", last + 1}};
  return {{"physicalLocation", std::move(physical)}};
}

// ruleIndex must be the rule's position in the array SarifRules builds, so AllCodes() has to list
// the codes in the order of their enumerators, starting at 0. A new code has to keep the two in
// step.
Json SarifResult(const std::string& file, const Finding& finding) {
  const CodeInfo& info = InfoOf(finding.code);
  Json result = {{"ruleId", info.id},
                 {"ruleIndex", static_cast<int>(finding.code)},
                 {"level", SarifLevel(finding.severity())},
                 {"message", {{"text", finding.message}}},
                 {"locations", Json::array({SarifLocation(file, finding.line, finding.first_column,
                                                          finding.last_column)})}};
  if (!finding.notes.empty()) {
    Json related = Json::array();
    for (std::size_t i = 0; i < finding.notes.size(); ++i) {
      const Note& note = finding.notes[i];
      // A note has a single column, so its region is one column wide.
      Json location = SarifLocation(file, note.line, note.column, note.column);
      location["id"] = i;
      location["message"] = {{"text", note.message}};
      related.push_back(std::move(location));
    }
    result["relatedLocations"] = std::move(related);
  }
  if (!finding.fixes.empty()) result["fixes"] = SarifFixes(UriOf(file), finding);
  return result;
}

// Written once, in the opening, for all codes whether or not a finding uses them; results refer to
// these entries by id and index.
Json SarifRules() {
  Json rules = Json::array();
  for (const CodeInfo& info : AllCodes()) {
    const std::string help =
        Message({info.explanation, "\n\nWrong:\n", info.wrong, "\n\nRight:\n", info.right});
    rules.push_back({{"id", info.id},
                     {"shortDescription", {{"text", info.title}}},
                     {"fullDescription", {{"text", info.explanation}}},
                     {"defaultConfiguration", {{"level", SarifLevel(info.severity)}}},
                     {"help", {{"text", help}}}});
  }
  return rules;
}

// The count of what --max-diagnostics left out, as a diagnostic of the file as a whole.
Json JsonNotShown(const std::string& file, const std::string& text) {
  // Has the same members as JsonFinding's objects, so a reader finds every key in every element; a
  // member added there belongs here too.
  return {{"file", file},          {"line", nullptr},        {"column", nullptr},
          {"end_column", nullptr}, {"severity", "note"},     {"code", nullptr},
          {"message", text},       {"notes", Json::array()}, {"fixes", Json::array()}};
}

// What comes before the first diagnostic. SARIF's run has its other members before its
// results, so that each result can be written when it is found; the notifications close it.
std::string Opening(MachineReport::Format format) {
  if (format == MachineReport::Format::kJson) return std::string(1, '[');
  const Json tool = {{"driver", {{"name", "sbtool"}, {"rules", SarifRules()}}}};
  return Message({"{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n",
                  "  \"version\": \"2.1.0\",\n  \"runs\": [\n    {\n      \"tool\": ", Dumped(tool),
                  ",\n      \"results\": ["});
}

}  // namespace

// The opening is only buffered here; the sink is first called from Add or Finish.
MachineReport::MachineReport(Format format, ReportSink sink)
    : format_(format), sink_(std::move(sink)), out_(Opening(format)) {}

void MachineReport::Add(const CheckedFile& file) {
  // The separator goes before an item, never after: it starts as a bare newline and turns into a
  // comma and newline once the first item is written. So no comma is left hanging, whichever item
  // proves to be the last.
  const auto item = [this](const Json& value) {
    out_ += separator_;
    separator_ = ",\n";
    out_ += format_ == Format::kJson ? "  " : "        ";
    out_ += Dumped(value);
    Send();
  };
  for (const Finding& finding : file.findings)
    item(format_ == Format::kJson ? JsonFinding(file.name, finding)
                                  : SarifResult(file.name, finding));
  const std::string more = NotShownText(file);
  if (more.empty()) return;
  if (format_ == Format::kJson) {
    // In JSON the count is one more element of the array, right after the file's own findings.
    item(JsonNotShown(file.name, more));
    return;
  }
  const Json notification = {{"level", "note"},
                             {"message", {{"text", Message({file.name, ": ", more})}}},
                             {"locations", Json::array({SarifLocation(file.name, 0, 0, 0)})}};
  // The same comma rule as for items, but told from the string being empty, as notifications form
  // a separate list.
  notifications_ += notifications_.empty() ? "\n          " : ",\n          ";
  notifications_ += Dumped(notification);
}

void MachineReport::Finish() {
  // The separator still begins with a newline only if no item was written; the brackets then close
  // at once, as [].
  const bool empty = *separator_ == '\n';
  if (format_ == Format::kJson) {
    out_ += empty ? "]\n" : "\n]\n";
  } else {
    out_ += empty ? "]" : "\n      ]";
    // Notifications alone do not count as items: a run can have empty results and still get this
    // member.
    if (!notifications_.empty()) {
      out_ +=
          Message({",\n      \"invocations\": [\n        {\"executionSuccessful\": true, ",
                   "\"toolExecutionNotifications\": [", notifications_, "\n        ]}\n      ]"});
    }
    out_ += "\n    }\n  ]\n}\n";
  }
  Send(true);
}

// Called after each item, so a chunk ends between items and can exceed 64 KiB by the length of the
// last one.
void MachineReport::Send(bool force) {
  constexpr std::size_t kChunkBytes = 64 * 1024;
  if (!force && out_.size() < kChunkBytes) return;
  sink_(out_);
  out_.clear();
}

// With no files the output is still a valid document: an empty array and a newline.
void JsonReport(std::span<const CheckedFile> files, const ReportSink& sink) {
  MachineReport report(MachineReport::Format::kJson, sink);
  for (const CheckedFile& file : files) report.Add(file);
  report.Finish();
}

}  // namespace sbtool
