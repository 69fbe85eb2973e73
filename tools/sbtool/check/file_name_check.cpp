/*
 * Checks a model file's name, not its contents, against the name the demo would ask for. A name
 * that already has the right form passes at once; otherwise the name built from its stem decides
 * between three findings, and the directory is searched only when the two differ in case alone.
 */
#include "sbtool/check/file_name_check.h"

#include <string>

#include "model/model_file_name.h"
#include "platform/dos/find_file.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

Finding AboutTheFile(DiagnosticCode code, std::string message) {
  Finding finding;
  finding.code = code;
  finding.line = 0;
  finding.column = 0;
  finding.first_column = 0;
  finding.last_column = 0;
  finding.message = std::move(message);
  return finding;
}

}  // namespace

std::optional<Finding> CheckFileName(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (wire::IsModelFileName(name)) return std::nullopt;
  // A bare file name has no parent path, so the search uses the current directory.
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  const std::string stem = path.stem().string();
  const std::string asked = wire::ModelFileName(stem);
  if (wire::EqualIgnoringAsciiCase(name, asked)) {
    // Only the case differs: FindFile takes it when no file has the exact name and no other
    // file matching it ignoring case comes first in byte order.
    const std::string found = wire::FindFile(dir, asked);
    // Getting this very name back means the file does load, though only through the case-blind
    // match.
    if (found == name)
      return AboutTheFile(
          DiagnosticCode::kNameCase,
          Message({"file name '", name, "' is found only by ignoring case; the demo asks for '",
                   asked, "', rename it so"}));
    return AboutTheFile(DiagnosticCode::kNameShadowed,
                        Message({"the demo never loads '", name, "': asking for '", asked,
                                 "' it finds '", found, "' instead"}));
  }
  return AboutTheFile(DiagnosticCode::kNameNeverLoaded,
                      Message({"the demo never loads '", name,
                               "': model files are named with at most 8 letters and digits and "
                               "'.SB' (for this name, '",
                               asked, "')"}));
}

}  // namespace sbtool
