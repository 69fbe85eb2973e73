/*
 * Turns a finding's fixes into JSON, once in the plain shape and once in SARIF's, each by the same
 * walk over fixes and their edits, in the order the finding holds them.
 */
#include "sbtool/report/fix_json.h"

namespace sbtool {

using Json = nlohmann::ordered_json;

Json FixesJson(const Finding& finding) {
  // Started as an array since a default Json is null: a finding without fixes gives [].
  Json fixes = Json::array();
  for (const Fix& fix : finding.fixes) {
    Json edits = Json::array();
    for (const Edit& edit : fix.edits)
      edits.push_back({{"line", edit.line},
                       {"column", edit.column},
                       {"length", edit.length},
                       {"replacement", edit.replacement}});
    fixes.push_back({{"description", fix.description},
                     {"applicability", NameOf(fix.applicability)},
                     {"edits", std::move(edits)}});
  }
  return fixes;
}

// `uri` is written as given, so the caller encodes it beforehand. endColumn is exclusive: an edit
// at column 5 of length 3 gives 5 and 8, and an insertion, of length 0, gives 5 and 5.
Json SarifFixes(const std::string& uri, const Finding& finding) {
  Json fixes = Json::array();
  for (const Fix& fix : finding.fixes) {
    Json replacements = Json::array();
    for (const Edit& edit : fix.edits)
      replacements.push_back({{"deletedRegion",
                               {{"startLine", edit.line},
                                {"startColumn", edit.column},
                                {"endColumn", edit.column + edit.length}}},
                              {"insertedContent", {{"text", edit.replacement}}}});
    // SARIF has no word for how sure a fix is: a property bag carries it.
    fixes.push_back(
        {{"description", {{"text", fix.description}}},
         {"artifactChanges", Json::array({{{"artifactLocation", {{"uri", uri}}},
                                           {"replacements", std::move(replacements)}}})},
         {"properties", {{"applicability", NameOf(fix.applicability)}}}});
  }
  return fixes;
}

}  // namespace sbtool
