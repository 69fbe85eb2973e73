/*
 * Turns the findings of checked files into machine-readable reports in two forms. JsonReport
 * writes one JSON array directly as text and hands it to a sink piece by piece. SarifReport builds
 * a whole SARIF 2.1.0 tree, with the table of codes as its rules and one result for each finding,
 * and returns it as one string. Both take ids and severities from the same code table, and both
 * put U+FFFD for invalid UTF-8 in message text instead of failing.
 */
#include "sbtool/machine_report.h"

#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

#include "sbtool/fix_json.h"
#include "sbtool/message.h"

namespace sbtool {
namespace {

using Json = nlohmann::ordered_json;

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8Length(std::string_view text) {
  // `text` must not be empty, since its first byte is read unchecked.
  const auto lead = static_cast<unsigned char>(text[0]);
  // Below 0xC2 lie ASCII, continuation bytes and the leads of overlong two-byte forms, which give
  // 0; AppendJsonString handles ASCII before it calls here.
  const std::size_t length = lead < 0xC2   ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  // The length is at least 2 by now, so a second byte exists.
  const auto second = static_cast<unsigned char>(text[1]);
  // Overlong forms, surrogates and values beyond U+10FFFF.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

// Appends `text` as a JSON string. A byte that is not part of valid UTF-8 (a file name can
// hold any) becomes U+FFFD, so the report stays valid JSON.
void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;  // the start of the run of bytes that need no escaping
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\') continue;
    // Writes the pending run before the byte that ends it. For a"b the quote at i = 1 first
    // appends a, then its escape; `plain` becomes 2, and the append after the loop writes b.
    out.append(text.substr(plain, i - plain));
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += text[i];
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else if (const std::size_t length = Utf8Length(text.substr(i))) {
      out.append(text.substr(i, length));
      // The loop's own increment steps over the last byte of the sequence.
      i += length - 1;
    } else {
      // Replaces just this byte, so a sequence cut off after E2 82 gives two replacement
      // characters.
      out += "\\ufffd";
    }
    plain = i + 1;
  }
  out.append(text.substr(plain));
  out += '"';
}

// A line of 0 or below means there is no place: null is written and `value` is ignored, so callers
// may pass the cast of a negative line. A 64-bit number has at most 20 digits, which the buffer
// holds.
void AppendPlace(std::string& out, std::int32_t line, std::size_t value) {
  if (line > 0) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  } else {
    out += "null";
  }
}

// Severity names and code ids go in unescaped, so they must hold no character that JSON escapes;
// the file name and messages can hold such characters and go through AppendJsonString.
void AppendJson(std::string& out, const std::string& file, const Finding& finding) {
  out += "  {\"file\": ";
  AppendJsonString(out, file);
  out += ", \"line\": ";
  AppendPlace(out, finding.line, static_cast<std::size_t>(finding.line));
  out += ", \"column\": ";
  AppendPlace(out, finding.line, finding.column);
  out += ", \"end_column\": ";
  AppendPlace(out, finding.line, finding.last_column);
  out += ", \"severity\": \"";
  out += NameOf(finding.severity());
  out += "\", \"code\": \"";
  out += InfoOf(finding.code).id;
  out += "\", \"message\": ";
  AppendJsonString(out, finding.message);
  out += ", \"notes\": [";
  for (std::size_t i = 0; i < finding.notes.size(); ++i) {
    const Note& note = finding.notes[i];
    out += i == 0 ? "{\"line\": " : ", {\"line\": ";
    AppendPlace(out, note.line, static_cast<std::size_t>(note.line));
    out += ", \"column\": ";
    AppendPlace(out, note.line, note.column);
    out += ", \"message\": ";
    AppendJsonString(out, note.message);
    out += '}';
  }
  out += "], \"fixes\": ";
  // An indent of -1 keeps the fixes on the finding's own line, and the replace handler keeps dump
  // from throwing on invalid UTF-8.
  out += finding.fixes.empty()
             ? "[]"
             : FixesJson(finding).dump(-1, ' ', false, Json::error_handler_t::replace);
  out += '}';
}

// A file name as a relative URI reference: unreserved characters and "/" stay, the rest is
// percent-encoded.
std::string UriOf(std::string_view file) {
  // A space (0x20) becomes %20, and a percent sign in the name becomes %25, so it can't be read as
  // an escape.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri;
  for (const char c : file) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      uri += c;
    } else {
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

// `last` is inclusive: columns 3 to 5 give startColumn 3 and endColumn 6. Without a line the
// location names only the file.
Json SarifLocation(const std::string& file, std::int32_t line, std::size_t first,
                   std::size_t last) {
  Json physical = {{"artifactLocation", {{"uri", UriOf(file)}}}};
  // SARIF's endColumn is the column after the region.
  if (line > 0)
    physical["region"] = {{"startLine", line}, {"startColumn", first}, {"endColumn", last + 1}};
  return {{"physicalLocation", std::move(physical)}};
}

Json SarifResult(const std::string& file, const Finding& finding) {
  // The ruleIndex below is the code's numeric value, so it finds its rule only while AllCodes()
  // lists the codes in that same order.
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

}  // namespace

// Written by hand rather than through a JSON object tree: a full-size model can have 16000
// findings, and the tree costs several times the check itself.
void JsonReport(std::span<const CheckedFile> files, const ReportSink& sink) {
  constexpr std::size_t kChunkBytes = 64 * 1024;
  std::string out;
  // Room for a full chunk plus the finding that takes it past the limit, so the buffer seldom has
  // to grow.
  out.reserve(2 * kChunkBytes);
  out += '[';
  const char* separator = "\n";
  for (const CheckedFile& file : files) {
    for (const Finding& finding : file.findings) {
      out += separator;
      separator = ",\n";
      AppendJson(out, file.name, finding);
      // Checked only between findings, so a chunk can exceed 64 KiB but ends after a whole
      // finding.
      if (out.size() >= kChunkBytes) {
        sink(out);
        out.clear();
      }
    }
  }
  // The separator still starts with a newline only if no finding was written; the report is then
  // [] on one line.
  out += *separator == '\n' ? "]\n" : "\n]\n";
  sink(out);
}

std::string SarifReport(std::span<const CheckedFile> files) {
  // The results are gathered in the order of the files and of their findings.
  Json results = Json::array();
  for (const CheckedFile& file : files)
    for (const Finding& finding : file.findings) results.push_back(SarifResult(file.name, finding));
  const Json log = {
      {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
      {"version", "2.1.0"},
      {"runs", Json::array({{{"tool", {{"driver", {{"name", "sbtool"}, {"rules", SarifRules()}}}}},
                             {"results", std::move(results)}}})}};
  return log.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

}  // namespace sbtool
