#pragma once

#include <filesystem>

namespace wire {

// The file beside a wiredemo built in a build tree that names the source tree's models/; an
// installed wiredemo has none beside it.
inline constexpr const char* kModelsHomeFileName = "wiredemo-models-home";

// Where the models are for the wiredemo program at `program`: for one in a build tree, the
// folder its kModelsHomeFileName names (the source tree's models/); for an installed one, the
// installed folder.
std::filesystem::path ModelsHome(const std::filesystem::path& program = "/proc/self/exe");

}  // namespace wire
