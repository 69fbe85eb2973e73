#include "sbtool/report/fix_json.h"

namespace sbtool {

using Json = nlohmann::ordered_json;

Json FixesJson(const Finding& finding) {
  Json fixes = Json::array();
  for (const Fix& fix : finding.fixes) {
    Json edits = Json::array();
    for (const Edit& edit : fix.edits)
      edits.push_back({{"line", edit.line},
                       {"column", edit.column},
                       {"length", edit.length},
                       {"replacement", edit.replacement}});
    fixes.push_back({{"description", fix.description}, {"edits", std::move(edits)}});
  }
  return fixes;
}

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
    fixes.push_back(
        {{"description", {{"text", fix.description}}},
         {"artifactChanges", Json::array({{{"artifactLocation", {{"uri", uri}}},
                                           {"replacements", std::move(replacements)}}})}});
  }
  return fixes;
}

}  // namespace sbtool
