/*
 * Reads the models folder from a file beside the program, with a built-in path as fallback.
 */
#include "demo/models_home.h"

#include <fstream>
#include <string>

#include "project_info.h"

namespace wire {

std::filesystem::path ModelsHome(const std::filesystem::path& program) {
  std::error_code error;
  // Symbolic links are resolved, so a linked program still finds the file beside its real
  // location.
  const std::filesystem::path resolved = std::filesystem::canonical(program, error);
  if (!error) {
    std::ifstream beside(resolved.parent_path() / kModelsHomeFileName);
    std::string folder;
    if (std::getline(beside, folder) && !folder.empty()) return folder;
  }
  return kInstalledModelsDir;
}

}  // namespace wire
