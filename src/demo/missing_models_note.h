#pragma once

#include <filesystem>
#include <string>

#include "demo/models_home.h"

namespace wire {

// The line wiredemo writes to standard error when `dir` holds none of the scene's four model
// files: it names `dir` and `models_home`, where the models are (ModelsHome). Empty when any
// of them is there. The demo itself runs on unchanged, with a background only.
std::string MissingModelsNote(const std::filesystem::path& dir,
                              const std::filesystem::path& models_home = ModelsHome());

}  // namespace wire
