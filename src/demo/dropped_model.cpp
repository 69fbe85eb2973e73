/*
 * Moves a staged file into a directory under a checked bare name, clearing its namesakes first,
 * and then classifies it by that name alone.
 */
#include "demo/dropped_model.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "demo/scene.h"
#include "platform/dos/find_file.h"

namespace wire {

namespace {

bool IsNameInDirectory(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && name != "." && name != "..";
}

}  // namespace

DroppedModelUse AdoptDroppedModel(const std::filesystem::path& dir,
                                  const std::filesystem::path& staged, std::string_view name) {
  if (!IsNameInDirectory(name)) return DroppedModelUse::kRefused;
  std::vector<std::filesystem::path> namesakes;
  std::error_code error;
  // Matches are collected before removal, since whether a directory_iterator still reports entries
  // removed during its walk is unspecified.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (EqualIgnoringAsciiCase(entry.path().filename().string(), name))
      namesakes.push_back(entry.path());
  }
  for (const auto& namesake : namesakes) std::filesystem::remove(namesake, error);
  // A successful rename clears `error`, so failures of the listing or the removals above do not
  // decide the result.
  std::filesystem::rename(staged, dir / std::string(name), error);
  if (error) return DroppedModelUse::kRefused;
  return SceneModelOfFile(name) != nullptr ? DroppedModelUse::kSceneModel
                                           : DroppedModelUse::kSingleModel;
}

}  // namespace wire
