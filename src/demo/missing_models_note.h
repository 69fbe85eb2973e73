#pragma once

#include <filesystem>
#include <string>

namespace wire {

// The line wiredemo writes to standard error when `dir` holds none of the scene's four model
// files: it names `dir` and where the installed models are. Empty when any of them is there.
// The demo itself runs on unchanged, with a background only.
std::string MissingModelsNote(const std::filesystem::path& dir);

}  // namespace wire
