#pragma once

#include <filesystem>
#include <string_view>

namespace wire {

// What a model file given to the running demo (dropped on its web page) becomes.
enum class DroppedModelUse {
  kRefused,      // the name cannot be a file name in the demo's directory
  kSceneModel,   // it is read as one of the scene's four models, by the demo's name matching
  kSingleModel,  // it names none of them, so it is shown alone in the big box
};

// Moves the file at `staged` into `dir` under `name`. Every entry of `dir` whose name equals
// `name` ignoring ASCII case goes first, so the demo's file search, which prefers an exact
// name, finds the new file and not its namesake. A refused name leaves `dir` untouched.
DroppedModelUse AdoptDroppedModel(const std::filesystem::path& dir,
                                  const std::filesystem::path& staged, std::string_view name);

}  // namespace wire
